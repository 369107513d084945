#pragma once
// What this process uses, for a server's health answer and its many connections.

#include <cstdint>

namespace belegwart::platform {

// Resident memory of this process in bytes; 0 when unknown.
std::uint64_t ResidentMemoryBytes() noexcept;
// Raises the limit of open files to the hard limit (a server holds a socket per client).
void RaiseOpenFileLimit() noexcept;

} // namespace belegwart::platform

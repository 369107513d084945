#pragma once
// The bytes of a rendered PDF, handed from the runner to its caller, who owns them.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace belegwart::text {

struct ByteBuffer {
    std::vector<std::uint8_t> bytes;
    std::size_t position = 0;
};

} // namespace belegwart::text

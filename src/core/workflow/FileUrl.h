#pragma once
// A "file://" URL for a local file that a browser can open whatever the path holds.

#include <filesystem>
#include <string>

namespace belegwart::workflow {

// The path made absolute, every byte outside A-Z a-z 0-9 - . _ ~ / percent-encoded.
std::string FileUrlFromPath(const std::filesystem::path& path);

} // namespace belegwart::workflow

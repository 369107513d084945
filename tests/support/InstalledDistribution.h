#pragma once
// The tool distribution the real-tools tests run with: BELEGWART_DISTRIBUTION when set, else the
// one the build installed beside the programs. The test target defines BELEGWART_BIN_DIR.

#include <cstdlib>
#include <filesystem>

namespace belegwart::test {

inline std::filesystem::path InstalledDistribution() {
    const char* given = std::getenv("BELEGWART_DISTRIBUTION");
    return given && *given ? std::filesystem::path(given)
                           : std::filesystem::path(BELEGWART_BIN_DIR) / "Distribution";
}

} // namespace belegwart::test

#pragma once
// What the fuzz targets share: a scratch file for the readers that only take a path, and the
// check that ends the run when a property of a reader does not hold (libFuzzer then keeps the
// input as a crash).

#include "core/platform/PrivateFolder.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#define FUZZ_CHECK(condition)                                                                                \
    do {                                                                                                     \
        if (!(condition)) {                                                                                  \
            std::fprintf(stderr, "Eigenschaft verletzt: %s (%s:%d)\n", #condition, __FILE__, __LINE__);      \
            std::abort();                                                                                    \
        }                                                                                                    \
    } while (false)

namespace belegwart::fuzz {

inline std::string_view Bytes(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// One private folder for the whole run; the file in it is written anew for every input.
inline std::filesystem::path WriteScratch(std::string_view bytes, const char* name = "eingabe") {
    static platform::PrivateFolder folder;
    const std::filesystem::path file = folder.path() / name;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    FUZZ_CHECK(out.good());
    return file;
}

inline std::string ReadScratch(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace belegwart::fuzz

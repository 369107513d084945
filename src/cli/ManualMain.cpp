// belegwart-cli-docs: writes the manual page ("man FILE") or the bash completion ("bash FILE")
// at build time, from the table that --help is made from.

#include "cli/Manual.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3 || (std::string(argv[1]) != "man" && std::string(argv[1]) != "bash")) {
        std::cerr << "Aufruf: belegwart-cli-docs man|bash DATEI\n";
        return 2;
    }
    const std::filesystem::path file(argv[2]);
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << (std::string(argv[1]) == "man" ? belegwart::cli::ManPage() : belegwart::cli::BashCompletion());
    out.close();
    if (!out) {
        std::cerr << "belegwart-cli-docs: " << file.string() << " kann nicht geschrieben werden\n";
        return 1;
    }
    return 0;
}

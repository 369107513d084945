// Writes belegwart-server's manual page: belegwart-server-docs FILE.

#include "core/platform/Files.h"
#include "server/ServerOptions.h"

#include <exception>
#include <iostream>

int main(int argc, char** argv) {
    // Exactly one argument, the output file, is accepted; anything else prints the usage and exits
    // with 2.
    if (argc != 2) {
        std::cerr << "Aufruf: belegwart-server-docs DATEI\n";
        return 2;
    }
    // Any std::exception from building or writing the page ends with status 1 and its message on
    // stderr.
    try {
        belegwart::platform::WriteFileAtomically(argv[1], belegwart::server::ServerManPage());
    } catch (const std::exception& e) {
        std::cerr << "belegwart-server-docs: " << e.what() << "\n";
        return 1;
    }
    return 0;
}

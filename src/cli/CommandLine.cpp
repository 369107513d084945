#include "cli/CommandLine.h"

namespace belegwart::cli {

CliOptions CommandLine::Parse(const std::vector<std::string>& args) {
    CliOptions options;
    bool modeGiven = false;
    bool endOfOptions = false;
    for (const std::string& arg : args) {
        if (!endOfOptions && arg == "--") {
            endOfOptions = true;
        } else if (!endOfOptions && (arg == "--help" || arg == "-h")) {
            options.mode = CliOptions::Mode::Help;
            return options;
        } else if (!endOfOptions && arg == "--only-version") {
            if (modeGiven)
                throw UsageError("Die Option „--only-version“ ist doppelt angegeben.");
            options.mode = CliOptions::Mode::OnlyVersion;
            modeGiven = true;
        } else if (!endOfOptions && arg.size() > 1 && arg[0] == '-') {
            throw UsageError("Unbekannte Option „" + arg + "“.");
        } else {
            options.files.push_back(arg);
        }
    }
    if (!modeGiven)
        throw UsageError(args.empty() ? "Es wurde nichts angegeben."
                                      : "Es fehlt die Angabe, was zu tun ist.");
    if (options.files.empty())
        throw UsageError("Es wurde keine Datei angegeben.");
    return options;
}

std::string CommandLine::UsageText() {
    return "Aufruf: belegwart-cli --only-version DATEI...\n"
           "        belegwart-cli --help\n"
           "\n"
           "Prüfwerkzeug für elektronische Rechnungen (XRechnung, ZUGFeRD/Factur-X).\n"
           "\n"
           "  --only-version  erkennt für jede XML-Datei Version und Syntax der XRechnung und\n"
           "                  gibt je Datei eine Zeile aus: Dateiname, Tabulator, Ergebnis\n"
           "                  (z. B. XRechnungVersion_30x_UBL)\n"
           "  --help          zeigt diesen Text\n"
           "\n"
           "Rückgabewert: 0 wenn jede Datei gelesen wurde, 1 wenn mindestens eine nicht gelesen\n"
           "werden konnte (Fehlermeldung auf der Standardfehlerausgabe), 2 bei falschem Aufruf.\n";
}

} // namespace belegwart::cli

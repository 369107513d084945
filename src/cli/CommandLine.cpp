#include "cli/CommandLine.h"

namespace belegwart::cli {

namespace {

int ParseJobs(const std::string& value) {
    int jobs = 0;
    for (char c : value) {
        if (c < '0' || c > '9' || jobs > MaxJobs) {
            jobs = 0;
            break;
        }
        jobs = jobs * 10 + (c - '0');
    }
    if (jobs < 1 || jobs > MaxJobs)
        throw UsageError("Die Option „--jobs“ erwartet eine Zahl von 1 bis " + std::to_string(MaxJobs) +
                         ", nicht „" + value + "“.");
    return jobs;
}

} // namespace

CliOptions CommandLine::Parse(const std::vector<std::string>& args) {
    CliOptions options;
    bool onlyVersion = false;
    bool checkOption = false;
    bool endOfOptions = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (endOfOptions || arg.size() < 2 || arg[0] != '-') {
            options.files.push_back(arg);
            continue;
        }
        if (arg == "--") {
            endOfOptions = true;
            continue;
        }
        std::string name = arg;
        std::optional<std::string> value;
        if (const auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
        }
        const auto takeValue = [&]() -> std::string {
            if (!value && i + 1 >= args.size())
                throw UsageError("Die Option „" + name + "“ erwartet einen Wert.");
            std::string v = value ? *value : args[++i];
            if (v.empty())
                throw UsageError("Die Option „" + name + "“ erwartet einen Wert.");
            return v;
        };
        const auto noValue = [&]() {
            if (value)
                throw UsageError("Die Option „" + name + "“ erwartet keinen Wert.");
        };
        if (name == "--help" || name == "-h") {
            noValue();
            options.mode = CliOptions::Mode::Help;
            return options;
        }
        if (name == "--only-version") {
            noValue();
            if (onlyVersion)
                throw UsageError("Die Option „--only-version“ ist doppelt angegeben.");
            onlyVersion = true;
        } else if (name == "--json") {
            noValue();
            options.json = true;
            checkOption = true;
        } else if (name == "--xrechnung") {
            const std::string v = takeValue();
            if (v == "2.3.1")
                options.forcedVersionIndex = 0;
            else if (v == "3.0.1")
                options.forcedVersionIndex = 1;
            else
                throw UsageError("Die Option „--xrechnung“ erwartet 2.3.1 oder 3.0.1, nicht „" + v + "“.");
            checkOption = true;
        } else if (name == "--distribution") {
            options.distribution = takeValue();
            checkOption = true;
        } else if (name == "--out") {
            options.outFolder = takeValue();
            checkOption = true;
        } else if (name == "--validate-only") {
            noValue();
            options.validateOnly = true;
            checkOption = true;
        } else if (name == "--jobs") {
            options.jobs = ParseJobs(takeValue());
            checkOption = true;
        } else {
            throw UsageError("Unbekannte Option „" + arg + "“.");
        }
    }
    if (onlyVersion && checkOption)
        throw UsageError(
            "Die Option „--only-version“ lässt sich nicht mit den Optionen der Prüfung verbinden.");
    if (options.files.empty())
        throw UsageError(args.empty() ? "Es wurde nichts angegeben." : "Es wurde keine Datei angegeben.");
    options.mode = onlyVersion ? CliOptions::Mode::OnlyVersion : CliOptions::Mode::Check;
    return options;
}

std::string CommandLine::UsageText() {
    return "Aufruf: belegwart-cli [--xrechnung 2.3.1|3.0.1] [--distribution ORDNER] [--out ORDNER] [--json]\n"
           "                      [--jobs N] [--validate-only] DATEI...\n"
           "        belegwart-cli --only-version DATEI...\n"
           "        belegwart-cli --help\n"
           "\n"
           "Prüfwerkzeug für elektronische Rechnungen (XRechnung, ZUGFeRD/Factur-X). Jede DATEI, eine\n"
           "XRechnung als XML (UBL oder CII) oder ein ZUGFeRD-/Factur-X-PDF mit der Rechnung als erster\n"
           "Anlage, wird wie im Fenster geprüft: Validierung nach den KoSIT-Prüfszenarien und den\n"
           "amtlichen XRechnung-Regeln, Darstellung als HTML und als PDF. Je Datei erscheint eine Zeile,\n"
           "durch Tabulatoren getrennt: Dateiname, erkannte Version und Syntax, verwendetes Regelwerk,\n"
           "Urteil des Prüfberichts („akzeptiert“, „abgelehnt“ oder „Prüfung nicht möglich“), Zahl der\n"
           "Fehler und der Warnungen. Fehlermeldungen stehen auf der Standardfehlerausgabe.\n"
           "\n"
           "  --xrechnung 2.3.1|3.0.1  Regelwerk fest vorgeben. Ohne die Option wird eine als XRechnung 2.3\n"
           "                           erkannte Rechnung mit 2.3.1 geprüft, jede andere mit 3.0.1. Die\n"
           "                           XML-Anlage eines PDFs wird wie im Fenster mit 2.3.1 geprüft.\n"
           "  --distribution ORDNER    Ordner der Werkzeug-Distribution (sonst „Distribution“ neben dem\n"
           "                           Programm)\n"
           "  --out ORDNER             Ergebnisse behalten: je Datei ein Unterordner mit ihrem Namen, darin\n"
           "                           content.html (Prüfbericht), content2.html (HTML-Darstellung),\n"
           "                           content.pdf (PDF-Darstellung), zugfred.xml (die entnommene Anlage\n"
           "                           eines PDFs) und info.log (Protokoll der Werkzeugläufe). Ohne --out\n"
           "                           bleibt nichts zurück.\n"
           "  --json                   je Datei ein JSON-Objekt pro Zeile mit den Schlüsseln file, version,\n"
           "                           ruleset, accepted (true, false oder null), errors, warnings, written\n"
           "  --jobs N                 N Dateien gleichzeitig prüfen (1 bis 64, Standard 1); die Zeilen\n"
           "                           bleiben in der Reihenfolge der Dateien\n"
           "  --validate-only          nur validieren, ohne HTML- und PDF-Darstellung (schneller, wenn\n"
           "                           nur das Urteil zählt)\n"
           "  --only-version           erkennt nur Version und Syntax jeder XML-Datei, ohne Werkzeuge, und\n"
           "                           gibt je Datei eine Zeile aus: Dateiname, Tabulator, Ergebnis\n"
           "                           (z. B. XRechnungVersion_30x_UBL)\n"
           "  --help                   zeigt diesen Text\n"
           "\n"
           "Rückgabewert der Prüfung: 0, wenn jede Rechnung akzeptiert wurde; 1, wenn mindestens eine\n"
           "abgelehnt wurde oder nicht geprüft werden konnte; 2 bei falschem Aufruf oder fehlender\n"
           "Werkzeug-Distribution. Mit --only-version: 0, wenn jede Datei gelesen wurde, sonst 1.\n"
           "\n"
           "Beispiel: belegwart-cli --jobs 2 --out ergebnisse rechnung.xml rechnung.pdf\n";
}

} // namespace belegwart::cli

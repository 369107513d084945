/*
 * Handles the command line and the Qt set-up that runs before the main window: German locale and
 * Qt translations, the help and version switches, and the file to check at start. The switch tests
 * read the raw argv, while StartupFile works on the application's argument list. All three stop
 * treating arguments as options after "--".
 */
#include "app/Startup.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QUrl>

#include "core/platform/Files.h"
#include "core/workflow/FolderLayout.h"
#include "core/workflow/InstalledRules.h"
#include "core/workflow/InvoiceCheck.h"

#include <cstring>
#include <memory>

bool InstallGermanTranslations(QCoreApplication& application) {
    const QLocale german(QLocale::German, QLocale::Germany);
    QLocale::setDefault(german);
    // "qt_de" pulls in the catalogues of the modules (qtbase_de and the others).
    auto translator = std::make_unique<QTranslator>();
    // On failure the unique_ptr destroys the translator, but the German default locale set above
    // stays.
    if (!translator->load(german, QStringLiteral("qt"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        return false;
    }
    QCoreApplication::installTranslator(translator.get());
    // Installed first, then given the application as parent, so it lives as long as the
    // application and is deleted with it.
    translator.release()->setParent(&application); // the application owns it from here
    return true;
}

// Argument 0 is the program. Before "--", anything starting with "-" is skipped as an option,
// known or not; empty arguments are always skipped. Only the first remaining argument is used:
// [belegwart, -V, --, -a.xml] gives "-a.xml".
std::optional<QString> StartupFile(const QStringList& arguments) {
    bool options = true;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (options && argument == QStringLiteral("--")) {
            options = false;
            continue;
        }
        if (argument.isEmpty() || (options && argument.startsWith(QLatin1Char('-')))) {
            continue;
        }
        if (argument.startsWith(QStringLiteral("file:"))) {
            return QUrl(argument).toLocalFile();
        }
        return argument;
    }
    return std::nullopt;
}

namespace {

bool AsksFor(int argc, char* argv[], const char* name, const char* shortName) {
    for (int i = 1; i < argc; ++i) {
        // After "--" everything is a file name, so "belegwart -- -h" names a file "-h" instead of
        // asking for help.
        if (std::strcmp(argv[i], "--") == 0) {
            return false;
        }
        if (std::strcmp(argv[i], name) == 0 || std::strcmp(argv[i], shortName) == 0) {
            return true;
        }
    }
    return false;
}

} // namespace

bool AsksForHelp(int argc, char* argv[]) {
    return AsksFor(argc, argv, "--help", "-h");
}

bool AsksForVersion(int argc, char* argv[]) {
    return AsksFor(argc, argv, "--version", "-V");
}

std::string VersionText() {
    // The rule sets are found through the folder layout beside the executable, located for the
    // newest rule set.
    return belegwart::workflow::VersionText(
        "belegwart", BELEGWART_VERSION,
        belegwart::workflow::LocateFolderLayout(belegwart::platform::ExecutablePath().string(),
                                                belegwart::workflow::NewestRuleSet));
}

const char* UsageText() {
    return "Aufruf: belegwart [DATEI]\n"
           "\n"
           "Öffnet das Fenster von Belegwart, dem Prüfer für E-Rechnungen (XRechnung als XML,\n"
           "UBL oder CII, und ZUGFeRD-/Factur-X-PDF). Mit DATEI wird diese Rechnung sofort geprüft;\n"
           "auch eine file://-Adresse wird angenommen.\n"
           "\n"
           "Optionen:\n"
           "  -h, --help     diese Hilfe zeigen und beenden\n"
           "  -V, --version  Version und installierte Regelwerke zeigen und beenden\n"
           "  --             was folgt, ist ein Dateiname (auch wenn er mit - beginnt)\n"
           "\n"
           "Tastenkürzel im Fenster: Strg+O öffnen, F5 erneut prüfen, Strg+P drucken,\n"
           "Strg+S Bericht speichern, F1 Feldbeschreibung, Strg+Q beenden.\n"
           "\n"
           "Viele Rechnungen auf einmal prüft belegwart-cli (belegwart-cli --help).\n";
}

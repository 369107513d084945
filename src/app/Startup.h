#pragma once
// What the program does before its window opens: German texts for Qt's own dialogs, and the
// file named on the command line ("belegwart FILE", as "Öffnen mit" starts it).

#include <QString>
#include <QStringList>

#include <optional>
#include <string>

class QCoreApplication;

// Loads Qt's German translations (file, print and message dialogs) and makes German the
// default locale. False when the translation files are not installed.
bool InstallGermanTranslations(QCoreApplication& application);

// The file to check at start-up: the first argument after the program's name that is not an
// option, a "file://" URL turned into its path; nothing when there is none.
std::optional<QString> StartupFile(const QStringList& arguments);

// True when the arguments ask for the usage ("--help", "-h"; not after "--").
bool AsksForHelp(int argc, char* argv[]);

// True when the arguments ask for the version ("--version", "-V"; not after "--").
bool AsksForVersion(int argc, char* argv[]);

// "belegwart 0.1.0" and the rule sets of the distribution beside the program.
std::string VersionText();

// The German usage text of "belegwart --help".
const char* UsageText();

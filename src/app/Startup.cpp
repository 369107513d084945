#include "app/Startup.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QUrl>

#include <memory>

bool InstallGermanTranslations(QCoreApplication& application) {
    const QLocale german(QLocale::German, QLocale::Germany);
    QLocale::setDefault(german);
    // "qt_de" pulls in the catalogues of the modules (qtbase_de and the others).
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(german, QStringLiteral("qt"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        return false;
    }
    QCoreApplication::installTranslator(translator.get());
    translator.release()->setParent(&application); // the application owns it from here
    return true;
}

std::optional<QString> StartupFile(const QStringList& arguments) {
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument.isEmpty() || argument.startsWith(QLatin1Char('-'))) {
            continue;
        }
        if (argument.startsWith(QStringLiteral("file:"))) {
            return QUrl(argument).toLocalFile();
        }
        return argument;
    }
    return std::nullopt;
}

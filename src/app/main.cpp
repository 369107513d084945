// The program entry: one window; a file named on the command line is checked at once.

#include "app/Startup.h"
#include "app/TFM_Haupt.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char* argv[]) {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication::setApplicationName(QStringLiteral("Belegwart"));
    QApplication::setOrganizationName(QStringLiteral("Belegwart"));
    QApplication::setDesktopFileName(QStringLiteral("belegwart"));
    QApplication application(argc, argv);
    InstallGermanTranslations(application);
    TFM_Haupt window;
    window.show();
    window.StartToolEngine();
    if (const auto file = StartupFile(QCoreApplication::arguments())) {
        // After the window's first show, which puts the welcome page up.
        QTimer::singleShot(0, &window, [&window, file] { window.StartCheck(*file); });
    }
    return application.exec();
}

// The program entry: one window; a file named on the command line is checked at once.

#include "app/Startup.h"
#include "app/TFM_Haupt.h"

#include "core/platform/Interruption.h"
#include "core/platform/PrivateFolder.h"
#include "core/platform/Process.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace {

int interruption = 0;

// The first Ctrl-C, SIGTERM or SIGHUP closes the window as the user would: a check under way is
// cancelled, its tool ended and its files removed. A second one ends the program at once.
void OnInterruption(int signal) {
    if (signal == 0)
        return;
    if (interruption != 0) {
        belegwart::platform::EndEveryProcessGroup();
        belegwart::platform::RemoveEveryPrivateFolder();
        belegwart::platform::ExitImmediately(belegwart::platform::StatusForSignal(signal),
                                             "belegwart: Abgebrochen\n");
    }
    interruption = signal;
    QApplication::closeAllWindows();
}

} // namespace

int main(int argc, char* argv[]) {
    // Before anything graphical: the usage needs no display.
    if (AsksForHelp(argc, argv)) {
        const bool written = std::fputs(UsageText(), stdout) >= 0 && std::fflush(stdout) == 0;
        return written ? 0 : 1;
    }
    if (AsksForVersion(argc, argv)) {
        const std::string text = VersionText();
        const bool written = std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0;
        return written ? 0 : 1;
    }
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication::setApplicationName(QStringLiteral("Belegwart"));
    QApplication::setOrganizationName(QStringLiteral("Belegwart"));
    QApplication::setDesktopFileName(QStringLiteral("belegwart"));
    QApplication application(argc, argv);
    InstallGermanTranslations(application);
    std::unique_ptr<QSocketNotifier> interruptionNotifier;
    if (const int interruptions = belegwart::platform::InterruptionsThroughPipe(); interruptions >= 0) {
        interruptionNotifier = std::make_unique<QSocketNotifier>(interruptions, QSocketNotifier::Read);
        QObject::connect(interruptionNotifier.get(), &QSocketNotifier::activated, [interruptions] {
            OnInterruption(belegwart::platform::ReadInterruption(interruptions));
        });
    }
    // What runs of ours that were killed outright left in the temporary folder.
    belegwart::platform::RemoveStalePrivateFolders();
    TFM_Haupt window;
    window.show();
    window.StartToolEngine();
    if (const auto file = StartupFile(QCoreApplication::arguments())) {
        // After the window's first show, which puts the welcome page up.
        QTimer::singleShot(0, &window, [&window, file] { window.StartCheck(*file); });
    }
    const int status = application.exec();
    return interruption != 0 ? belegwart::platform::StatusForSignal(interruption) : status;
}

// Runs the window on one invoice and saves what it shows, one PNG per page:
//     belegwart_screenshot INVOICE OUT.png [EXECUTABLE [VERSION]]
// EXECUTABLE names the program whose folder holds "Distribution" (default: the built program);
// VERSION is the version choice, "2.3.1" (default) or "3.0.1".
// OUT.png shows the page "Prüfprotokoll"; OUT-html.png, OUT-pdf.png, OUT-original.png and
// OUT-info.png the other pages; OUT-start.png the window before the run; OUT-findings.png the
// report page at its findings and OUT-field.png the field of the first finding that names one;
// OUT-first.png the window right after it is shown, OUT-menu.png the screen with the "Datei"
// menu open; OUT-pdf-gedruckt.pdf and OUT-html-gedruckt.pdf the PDF and HTML tabs printed into
// PDF files.

#include "app/FindingField.h"
#include "app/MainMenu.h"
#include "app/TFM_Haupt.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QWebEngineView>

#include <cstdio>
#include <memory>
#include <utility>

namespace {

void Wait(int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication::setApplicationName(QStringLiteral("Belegwart"));
    QApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 3) {
        std::fprintf(stderr, "Aufruf: belegwart_screenshot RECHNUNG AUSGABE.png [PROGRAMM]\n");
        return 2;
    }
    const QString invoice = QFileInfo(arguments[1]).absoluteFilePath();
    const QString out = arguments[2];
    const QString executable =
        arguments.size() > 3 ? arguments[3] : QStringLiteral(BELEGWART_BIN_DIR "/belegwart");

    WindowHooks hooks = WindowHooks::Defaults();
    hooks.chooseFile = [invoice](QWidget*, const QString&, const QString&) {
        return std::optional<QString>(invoice);
    };
    QStringList errors;
    hooks.showError = [&errors](QWidget*, const QString& text) { errors << text; };
    QString base = out;
    if (base.endsWith(QStringLiteral(".png"))) {
        base.chop(4);
    }
    // Printing goes into PDF files named after the page printed.
    auto printTo = std::make_shared<QString>();
    hooks.printDialog = [printTo](QWidget*, QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(*printTo);
        return true;
    };
    TFM_Haupt window(QFileInfo(executable).absoluteFilePath(), hooks);
    window.SetVersionIndex(arguments.size() > 4 && arguments[4] == QStringLiteral("3.0.1") ? 1 : 0);
    window.show();
    Wait(150);
    window.grab().save(base + QStringLiteral("-first.png"));
    Wait(3000);
    window.grab().save(base + QStringLiteral("-start.png"));
    // As the program does: the resident engine first, when the distribution has it.
    window.StartToolEngine();
    QElapsedTimer starting;
    starting.start();
    while (window.RunnerNote().empty() && starting.elapsed() < 120000) {
        Wait(200);
    }
    window.Action_XRechnung_tst->trigger();
    // The check runs off the GUI thread; the real tools take half a minute on a busy machine.
    QElapsedTimer running;
    running.start();
    while (window.CheckRunning() && running.elapsed() < 300000) {
        Wait(200);
    }
    // The browsers load their pages after the run; the PDF page takes longest.
    Wait(8000);
    for (const QString& error : errors) {
        std::fprintf(stderr, "Fehler: %s\n", error.toLocal8Bit().constData());
    }

    const struct {
        QWidget* page;
        const char* suffix;
    } pages[] = {{window.TabSheet1, ""},
                 {window.TabSheet2, "-html"},
                 {window.TabSheet3, "-pdf"},
                 {window.TabSheet5, "-original"},
                 {window.TabSheet4, "-info"}};
    for (const auto& p : pages) {
        window.PageControl1->setTabVisible(window.PageControl1->indexOf(p.page), true);
        window.PageControl1->setCurrentWidget(p.page);
        Wait(2500);
        const QString file = base + QString::fromLatin1(p.suffix) + QStringLiteral(".png");
        if (!window.grab().save(file)) {
            std::fprintf(stderr, "Kann %s nicht schreiben\n", file.toLocal8Bit().constData());
            return 1;
        }
        std::printf("%s\n", file.toLocal8Bit().constData());
    }
    // The findings of the report page, and the field of the first finding that names one.
    window.PageControl1->setCurrentIndex(0);
    window.EdgeBrowser1->page()->runJavaScript(
        QStringLiteral("var h = [...document.querySelectorAll('h2')].find(e => e.textContent == 'Befunde');"
                       " if (h) h.scrollIntoView();"));
    Wait(1500);
    window.grab().save(base + QStringLiteral("-findings.png"));
    std::printf("%s\n", (base + QStringLiteral("-findings.png")).toLocal8Bit().constData());
    const auto& findings = window.LastReport().findings;
    for (int i = 0; i < findings.size(); ++i) {
        if (!FieldTargetOf(findings[i]).terms.isEmpty()) {
            window.ShowFinding(i);
            Wait(2500);
            window.grab().save(base + QStringLiteral("-field.png"));
            std::printf("%s\n", (base + QStringLiteral("-field.png")).toLocal8Bit().constData());
            break;
        }
    }
    // Both renderings printed into PDF files.
    for (const auto& [tab, suffix] :
         {std::pair{1, "-html-gedruckt.pdf"}, std::pair{2, "-pdf-gedruckt.pdf"}}) {
        window.PageControl1->setCurrentIndex(tab);
        *printTo = base + QString::fromLatin1(suffix);
        window.Menu->Print->trigger();
        // A rendering of thousands of lines takes the browser a while to print.
        QElapsedTimer printing;
        printing.start();
        while (QFileInfo(*printTo).size() == 0 && printing.elapsed() < 300000) {
            Wait(500);
        }
        std::fprintf(stderr, "%s gedruckt nach %.1f s\n", suffix, printing.elapsed() / 1000.0);
        Wait(2000);
        std::printf("%s\n", printTo->toLocal8Bit().constData());
    }
    window.PageControl1->setCurrentIndex(0);
    Wait(1000);
    // The "Datei" menu is a window of its own: the whole screen shows it.
    QMenu* file = window.menuBar()->actions().front()->menu();
    file->popup(window.mapToGlobal(window.menuBar()->geometry().bottomLeft()));
    Wait(1000);
    window.screen()->grabWindow(0).save(base + QStringLiteral("-menu.png"));
    std::printf("%s\n", (base + QStringLiteral("-menu.png")).toLocal8Bit().constData());
    file->hide();
    return errors.isEmpty() ? 0 : 1;
}

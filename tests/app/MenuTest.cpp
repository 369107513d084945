// The menu bar and the keyboard: German menus, the shortcuts reach their commands, the recent
// files show their folders, "belegwart --help" prints its usage without a window.

#include "app/MainMenu.h"
#include "app/TFM_Haupt.h"

#include "WindowFixture.h"

#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextBrowser>

#include <gtest/gtest.h>

namespace {

using namespace windowtest;

// Converts a filesystem path to a QString through its narrow string form.
QString Q(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

const char* const Invoice =
    "<?xml version=\"1.0\"?>\n"
    "<Invoice xmlns=\"urn:oasis:names:specification:ubl:schema:xsd:Invoice-2\"\n"
    "    xmlns:cbc=\"urn:oasis:names:specification:ubl:schema:xsd:CommonBasicComponents-2\">\n"
    "  <cbc:CustomizationID>urn:cen.eu:en16931:2017#compliant#"
    "urn:xeinkauf.de:kosit:xrechnung_3.0</cbc:CustomizationID>\n"
    "  <cbc:ID>R-5</cbc:ID>\n"
    "</Invoice>\n";

// The key is sent only once the window is active, so window-wide shortcuts can take it. A failed
// ASSERT here ends only this helper, not the calling test.
void Press(TFM_Haupt& window, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, static_cast<Qt::Key>(key), modifiers);
}

TEST(Menu, TheShortcutsReachTheirCommands) {
    Window w;
    w->show();
    QStringList menus;
    for (QAction* menu : w->menuBar()->actions()) {
        menus << menu->text();
    }
    EXPECT_EQ(menus,
              (QStringList{QStringLiteral("&Datei"), QStringLiteral("&Ansicht"), QStringLiteral("&Hilfe")}));

    WriteFile(w.dir / "in/r.xml", Invoice);
    // w.chosen is the file the fixture hands to the open dialog that Ctrl+O brings up.
    w.chosen = Q(w.dir / "in/r.xml");
    Press(*w, Qt::Key_O, Qt::ControlModifier);
    EXPECT_TRUE(w->CheckRunning());
    ASSERT_TRUE(w.waitForCheck());

    // F5 checks the same file again, without a dialog.
    w.chosen.reset();
    w.dist->clearCalls();
    Press(*w, Qt::Key_F5);
    EXPECT_TRUE(w->CheckRunning());
    ASSERT_TRUE(w.waitForCheck());
    EXPECT_FALSE(w.dist->calls().empty());

    Press(*w, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(w.suggestedSaveName, Q(w.dir / "in/r-Pruefbericht.pdf"));

    // Ctrl+P prints the page shown.
    w->PageControl1->setCurrentIndex(0);
    Press(*w, Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(w.printedBrowsers, QStringList{QStringLiteral("EdgeBrowser1")});

    // Ctrl+L: the Info log, kept offered after the next check.
    EXPECT_FALSE(w->PageControl1->isTabVisible(4));
    Press(*w, Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(w->PageControl1->currentWidget(), w->TabSheet4);
    Press(*w, Qt::Key_F5);
    ASSERT_TRUE(w.waitForCheck());
    EXPECT_TRUE(w->PageControl1->isTabVisible(4));

    Press(*w, Qt::Key_F1);
    // F1 opens a text browser named "Feldbeschreibung" among the main window's descendants. It is
    // closed afterwards so it does not remain open.
    auto* description = w->findChild<QTextBrowser*>(QStringLiteral("Feldbeschreibung"));
    ASSERT_NE(description, nullptr);
    EXPECT_TRUE(description->isVisible());
    description->window()->close();

    Press(*w, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_FALSE(w->isVisible());
}

TEST(Menu, RecentFilesShowTheirFolders) {
    Window w;
    // Both files have the same name, so only the folder after the dash tells them apart. The
    // newest one, from folder b, gets number 1 and the "&1" accelerator.
    w->AddRecentFile(Q(w.dir / "a/rechnung.xml"));
    w->AddRecentFile(Q(w.dir / "b/rechnung.xml"));
    const auto actions = w->RecentMenu->actions();
    ASSERT_EQ(actions.size(), 2);
    EXPECT_EQ(actions[0]->text(), QStringLiteral("&1  rechnung.xml  –  %1").arg(Q(w.dir / "b")));
    EXPECT_EQ(actions[1]->text(), QStringLiteral("&2  rechnung.xml  –  %1").arg(Q(w.dir / "a")));
    // The Datei menu offers the same list.
    EXPECT_TRUE(w->menuBar()->actions().front()->menu()->actions().contains(w->RecentMenu->menuAction()));
}

TEST(Menu, HelpAndVersionPrintWithoutAWindow) {
    TempDir dir;
    // No display at all: the usage must not need one.
    QProcess program;
    // Without DISPLAY or WAYLAND_DISPLAY, the xcb platform has no display to reach. Exit code 0
    // shows that --help prints its usage without setting up a display.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(BELEGWART_BIN_DIR "/belegwart"), {QStringLiteral("--help")});
    ASSERT_TRUE(program.waitForFinished(20000));
    EXPECT_EQ(program.exitCode(), 0);
    const QString usage = QString::fromUtf8(program.readAllStandardOutput());
    EXPECT_TRUE(usage.startsWith(QStringLiteral("Aufruf: belegwart [DATEI]"))) << usage.toStdString();
    EXPECT_TRUE(usage.contains(QStringLiteral("Strg+O")));

    // The version and the rule sets beside the program, without a display either.
    program.start(QStringLiteral(BELEGWART_BIN_DIR "/belegwart"), {QStringLiteral("--version")});
    // The same process object is reused, so --version runs with the same display-less environment.
    ASSERT_TRUE(program.waitForFinished(20000));
    EXPECT_EQ(program.exitCode(), 0);
    const QString version = QString::fromUtf8(program.readAllStandardOutput());
    EXPECT_TRUE(version.startsWith(QStringLiteral("belegwart "))) << version.toStdString();
    // The version output lists each rule set found beside the program, such as XRechnung 3.0.1.
    EXPECT_TRUE(version.contains(QStringLiteral("  XRechnung 3.0.1: "))) << version.toStdString();
}

} // namespace

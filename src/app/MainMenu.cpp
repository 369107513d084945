/*
 * Builds the window's three menus from a set of callbacks: each entry becomes a QAction with its
 * German text and shortcut, and triggering it calls the matching callback held in m_commands. The
 * created actions are kept in public pointers for the window to reach, and the menu object is
 * parented to the window, so it lives as long as the window.
 */
#include "app/MainMenu.h"

#include <QAction>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace {

// Adds one entry whose shortcut works while the action's window is active; an empty callback is
// skipped, since calling an empty std::function throws std::bad_function_call. The connection's
// context is the menu, so it ends with the menu.
QAction* Command(QMenu* menu, const QString& text, const QKeySequence& shortcut,
                 const std::function<void()>& run) {
    QAction* action = menu->addAction(text);
    action->setShortcut(shortcut);
    action->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(action, &QAction::triggered, menu, [run] {
        if (run) {
            run();
        }
    });
    return action;
}

} // namespace

MainMenu::MainMenu(QMainWindow& window, QMenu* recent, Commands commands)
    : QObject(&window), m_commands(std::move(commands)) {
    QMenuBar* bar = window.menuBar();
    QMenu* file = bar->addMenu(tr("&Datei"));
    Open = Command(file, tr("E-Rechnung &öffnen und prüfen …"), QKeySequence(Qt::CTRL | Qt::Key_O),
                   m_commands.open);
    file->addMenu(recent);
    CheckAgain = Command(file, tr("&Erneut prüfen"), QKeySequence(Qt::Key_F5), m_commands.checkAgain);
    file->addSeparator();
    Print = Command(file, tr("&Drucken …"), QKeySequence(Qt::CTRL | Qt::Key_P), m_commands.print);
    SaveReport =
        Command(file, tr("Bericht &speichern …"), QKeySequence(Qt::CTRL | Qt::Key_S), m_commands.saveReport);
    file->addSeparator();
    Quit = Command(file, tr("&Beenden"), QKeySequence(Qt::CTRL | Qt::Key_Q), m_commands.quit);
    // On macOS Qt moves entries with the quit and about roles into the application menu.
    Quit->setMenuRole(QAction::QuitRole);

    QMenu* view = bar->addMenu(tr("&Ansicht"));
    const QString tabs[] = {tr("&Prüfprotokoll"), tr("&HTML-Ansicht"), tr("P&DF-Ansicht"),
                            tr("Pdf &Original")};
    // Tab index 0..3 maps to Ctrl+1..Ctrl+4 by adding it to Key_1; tab 2, for example, binds
    // Ctrl+3 to the PDF view.
    for (int tab = 0; tab < 4; ++tab) {
        Command(view, tabs[tab], QKeySequence(QKeyCombination(Qt::ControlModifier, Qt::Key(Qt::Key_1 + tab))),
                [this, tab] {
                    if (m_commands.showTab) {
                        m_commands.showTab(tab);
                    }
                });
    }
    view->addSeparator();
    ShowLog = Command(view, tr("&Info-Protokoll"), QKeySequence(Qt::CTRL | Qt::Key_L), m_commands.showLog);

    QMenu* help = bar->addMenu(tr("&Hilfe"));
    FieldDescription =
        Command(help, tr("&Feldbeschreibung"), QKeySequence(Qt::Key_F1), m_commands.fieldDescription);
    // An empty key sequence, so About has no shortcut.
    About = Command(help, tr("Ü&ber Belegwart"), QKeySequence(), m_commands.about);
    About->setMenuRole(QAction::AboutRole);
}

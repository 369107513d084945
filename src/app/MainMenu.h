#pragma once
// The window's menu bar: Datei, Ansicht, Hilfe, with Qt's standard shortcuts (Ctrl+O, Ctrl+P,
// Ctrl+S, F5, F1, Ctrl+Q) and Alt for the menus. The commands are the window's; the menu only
// names and binds them.

#include <QObject>

#include <functional>

class QAction;
class QMainWindow;
class QMenu;

class MainMenu : public QObject {
    Q_OBJECT
public:
    struct Commands {
        std::function<void()> open;
        std::function<void()> checkAgain;
        std::function<void()> print;
        std::function<void()> saveReport;
        std::function<void()> quit;
        std::function<void(int tab)> showTab; // 0..3: report, HTML, PDF, original PDF
        std::function<void()> showLog;
        std::function<void()> fieldDescription;
        std::function<void()> about;
    };

    // recent: the recent-files menu, shown under Datei as well.
    MainMenu(QMainWindow& window, QMenu* recent, Commands commands);

    QAction* Open;
    QAction* CheckAgain;
    QAction* Print;
    QAction* SaveReport;
    QAction* Quit;
    QAction* ShowLog;
    QAction* FieldDescription;
    QAction* About;

private:
    Commands m_commands;
};

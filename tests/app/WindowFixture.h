#pragma once
// The window under test: its program folder is a private temporary folder with the stand-in
// tools, and every dialog is replaced.

#include "app/TFM_Haupt.h"

#include "support/StandinDistribution.h"
#include "support/TempDir.h"

#include <QAction>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

// Readable failure messages.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace windowtest {

using belegwart::test::ReadFile;
using belegwart::test::StandinDistribution;
using belegwart::test::TempDir;
using belegwart::test::TestData;
using belegwart::test::WriteFile;

// A window whose program folder is a private temporary folder, with every dialog replaced.
struct Window {
    TempDir dir;
    std::optional<StandinDistribution> dist;
    std::optional<QString> chosen;
    QString lastFilter;
    std::optional<QString> saveAs; // the answer of the save dialog
    QString suggestedSaveName;
    QStringList messages;
    QStringList errors;
    QStringList printedBrowsers;
    QStringList printedNames; // the print jobs' names, which a print to a file proposes
    QStringList openedUrls;
    QStringList questions;
    bool answer = false;              // to every question
    std::vector<QStringList> started; // program, then arguments
    std::function<bool(const QString&, const QStringList&)> onStart = [](const QString&, const QStringList&) {
        return true;
    };
    WindowHooks hooks;
    std::unique_ptr<TFM_Haupt> window;

    // tools: the stand-in tools; realTools: a real "Distribution" folder, linked in their place.
    explicit Window(bool tools = true, const std::filesystem::path& realTools = {}) {
        if (!realTools.empty()) {
            std::filesystem::create_directory_symlink(realTools, dir / "Distribution");
        } else if (tools) {
            dist.emplace(dir.path());
        }
        hooks.chooseFile = [this](QWidget*, const QString& filter, const QString&) {
            lastFilter = filter;
            return chosen;
        };
        hooks.chooseSaveFile = [this](QWidget*, const QString&, const QString& suggested) {
            suggestedSaveName = suggested;
            return saveAs;
        };
        hooks.settingsFile = QString::fromStdString((dir / "einstellungen.ini").string());
        hooks.showMessage = [this](QWidget*, const QString& text) { messages << text; };
        hooks.showError = [this](QWidget*, const QString& text) { errors << text; };
        hooks.printDialog = [this](QWidget* browser, QPrinter& printer) {
            printedBrowsers << browser->objectName();
            printedNames << printer.docName();
            return false;
        };
        hooks.openUrl = [this](const QString& url) { openedUrls << url; };
        hooks.askQuestion = [this](QWidget*, const QString& text) {
            questions << text;
            return answer;
        };
        hooks.startDetached = [this](const QString& program, const QStringList& arguments, const QString&) {
            started.push_back(QStringList{program} + arguments);
            return onStart(program, arguments);
        };
        window = std::make_unique<TFM_Haupt>(QString::fromStdString((dir / "belegwart").string()), hooks);
    }
    // Closes the window and opens a new one on the same folder and settings.
    void reopen() {
        window.reset();
        window = std::make_unique<TFM_Haupt>(QString::fromStdString((dir / "belegwart").string()), hooks);
    }
    TFM_Haupt& operator*() { return *window; }
    TFM_Haupt* operator->() { return window.get(); }
    // The window's private working folder (content pages, extracted invoice).
    std::filesystem::path work() const {
        return std::filesystem::path(window->Layout().WebBrowserContentFilename).parent_path();
    }
    QStringList log() const { return window->Memo3->toPlainText().split(QLatin1Char('\n')); }
    bool offersTest() const { return window->SpeedButton1->isVisibleTo(window.get()); }
    bool offersInstall() const { return window->SpeedButton2->isVisibleTo(window.get()); }
    // Waits until the running check (if any) has ended; false after the time.
    bool waitForCheck(int milliseconds = 60000) {
        for (int waited = 0; window->CheckRunning(); waited += 20) {
            if (waited > milliseconds) {
                return false;
            }
            QTest::qWait(20);
        }
        return true;
    }
    // The test command with the chosen file, until the check has ended.
    bool runCheck() {
        window->Action_XRechnung_tst->trigger();
        return waitForCheck();
    }
};

// True once cond holds (checked every 20 ms, events handled meanwhile).
inline bool WaitUntil(const std::function<bool()>& cond, int milliseconds = 20000) {
    for (int waited = 0; !cond(); waited += 20) {
        if (waited > milliseconds) {
            return false;
        }
        QTest::qWait(20);
    }
    return true;
}

// True once the browser's page holds the text (within 20 s). The page answers asynchronously,
// possibly after this returns, so the answer goes to shared storage.
inline bool PageShows(QWebEngineView* browser, const QString& text) {
    auto html = std::make_shared<QString>();
    for (int i = 0; i < 200; ++i) {
        browser->page()->toHtml([html](const QString& page) { *html = page; });
        QTest::qWait(100);
        if (html->contains(text)) {
            return true;
        }
    }
    return false;
}

} // namespace windowtest

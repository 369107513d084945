#pragma once
// The browser page of what an invoice brings into the window (its HTML rendering, its PDF): the
// invoice is outside input, so its page reads no local file but those it links beside itself,
// reaches nothing on the network and goes nowhere on its own. The window loads pages into it;
// a link the page follows is not followed there: an http, https or mailto address that a link of
// the page holds (read when the page has loaded, in a script world of our own) is opened in the
// user's browser after a German question; anything else, such as an address a script made up,
// is dropped.

#include <QStringList>
#include <QWebEnginePage>

#include <functional>

class QWebEngineSettings;
class QWebEngineView;
struct WindowHooks;

class InvoiceWebPage : public QWebEnginePage {
    Q_OBJECT
public:
    // ask: the question to the user (true: yes); open: opens an address in the user's browser.
    InvoiceWebPage(std::function<bool(const QString& question)> ask,
                   std::function<void(const QString& url)> open, QObject* parent);

    // The page for the browser, with the window's dialogs; the settings of every browser of the
    // window are locked down as well.
    static void Install(QWebEngineView* browser, const WindowHooks& hooks);
    static void LockDown(QWebEngineSettings* settings);

    // The question for an address: "… Im Web-Browser öffnen?"
    static QString Question(const QUrl& url);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;

private:
    void readLinks();

    std::function<bool(const QString&)> m_ask;
    QStringList m_links; // the addresses of the page's links
    std::function<void(const QString&)> m_open;
};

#include "app/InvoiceWebPage.h"

#include "app/WindowHooks.h"

#include <QFileInfo>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>

namespace {

// A page's requests beside those the window makes: a local page reads its own style sheet,
// script and images from its own folder, nothing else; no address on the network.
class LocalFileGuard : public QWebEngineUrlRequestInterceptor {
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    void interceptRequest(QWebEngineUrlRequestInfo& info) override {
        // Where the page goes is acceptNavigationRequest's decision.
        if (info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeMainFrame)
            return;
        const QUrl url = info.requestUrl();
        const QString scheme = url.scheme();
        if (scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
            scheme == QLatin1String("ftp") || scheme == QLatin1String("ws") ||
            scheme == QLatin1String("wss")) {
            info.block(true);
            return;
        }
        if (!url.isLocalFile())
            return; // data:, blob:, the PDF viewer's own resources
        const QUrl page = info.firstPartyUrl();
        const auto type = info.resourceType();
        const bool ownKind = type == QWebEngineUrlRequestInfo::ResourceTypeStylesheet ||
                             type == QWebEngineUrlRequestInfo::ResourceTypeScript ||
                             type == QWebEngineUrlRequestInfo::ResourceTypeImage ||
                             type == QWebEngineUrlRequestInfo::ResourceTypeFontResource ||
                             type == QWebEngineUrlRequestInfo::ResourceTypeSubFrame;
        const bool ownFolder = page.isLocalFile() && QFileInfo(url.toLocalFile()).absolutePath() ==
                                                         QFileInfo(page.toLocalFile()).absolutePath();
        if (!ownKind || !ownFolder)
            info.block(true);
    }
};

} // namespace

InvoiceWebPage::InvoiceWebPage(std::function<bool(const QString&)> ask,
                               std::function<void(const QString&)> open, QObject* parent)
    : QWebEnginePage(parent), m_ask(std::move(ask)), m_open(std::move(open)) {
    LockDown(settings());
    setUrlRequestInterceptor(new LocalFileGuard(this));
    connect(this, &QWebEnginePage::loadStarted, this, [this] { m_links.clear(); });
    connect(this, &QWebEnginePage::loadFinished, this, [this](bool) { readLinks(); });
}

void InvoiceWebPage::readLinks() {
    // Our own script world: the page's scripts cannot change what this one calls.
    runJavaScript(QStringLiteral("Array.prototype.map.call(document.querySelectorAll('a[href]'), "
                                 "function (a) { return a.href; })"),
                  QWebEngineScript::ApplicationWorld,
                  [this](const QVariant& links) { m_links = links.toStringList(); });
}

void InvoiceWebPage::Install(QWebEngineView* browser, const WindowHooks& hooks) {
    QWidget* window = browser->window();
    const auto ask = hooks.askQuestion;
    browser->setPage(
        new InvoiceWebPage([ask, window](const QString& question) { return ask && ask(window, question); },
                           hooks.openUrl, browser));
}

void InvoiceWebPage::LockDown(QWebEngineSettings* settings) {
    // No address from a local page; which local files it reads, the page's request guard decides.
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    settings->setAttribute(QWebEngineSettings::AllowRunningInsecureContent, false);
    settings->setAttribute(QWebEngineSettings::AllowWindowActivationFromJavaScript, false);
    settings->setAttribute(QWebEngineSettings::DnsPrefetchEnabled, false);
}

QString InvoiceWebPage::Question(const QUrl& url) {
    return QStringLiteral("Die Rechnung verweist auf eine Adresse außerhalb von Belegwart:\n\n%1\n\n"
                          "Soll sie im Web-Browser geöffnet werden?")
        .arg(url.toDisplayString());
}

bool InvoiceWebPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
    // What the window itself loads (a content file, a page of its own, "about:blank").
    if (type == NavigationTypeTyped || type == NavigationTypeReload)
        return true;
    // The PDF viewer shows the document in frames of its own.
    if (!isMainFrame && url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https") &&
        url.scheme() != QLatin1String("file"))
        return true;
    // A jump within the page (the rendering's "#" links) stays on it.
    if (url.adjusted(QUrl::RemoveFragment) == this->url().adjusted(QUrl::RemoveFragment) && url.hasFragment())
        return true;
    const QString scheme = url.scheme().toLower();
    const bool linked =
        m_links.contains(url.toString(QUrl::FullyEncoded)) || m_links.contains(url.toString());
    if (isMainFrame && type == NavigationTypeLinkClicked && linked &&
        (scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
         scheme == QLatin1String("mailto")) &&
        m_ask && m_ask(Question(url)) && m_open)
        m_open(url.toString(QUrl::FullyEncoded));
    return false;
}

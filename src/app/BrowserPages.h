#pragma once
// The window's three browsers (report page, HTML rendering, PDF rendering): how each is made,
// how a content file is shown in one (a PDF rendering that holds the fallback page as text is
// shown as the page it is), and how their pages are printed: the report page as the browser
// prints it, the HTML rendering with every part shown, the PDF rendering as the document itself.

#include "app/WindowHooks.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <filesystem>
#include <functional>
#include <memory>

class QPrinter;
class QWebEngineView;
class QWidget;

class BrowserPages : public QObject {
    Q_OBJECT
public:
    // Runs a handler and shows what it throws (the window's one error display).
    using Guard = std::function<void(const std::function<void()>&)>;
    // Says a result in the status bar.
    using Status = std::function<void(const QString&)>;

    // window owns the browsers; hooks (the window's) outlive this object.
    BrowserPages(QWidget* window, WindowHooks& hooks, Guard guard, Status status);
    ~BrowserPages() override;

    // The report page, whose findings report a click through FindingClicked, or one of the
    // invoice's renderings, locked down.
    enum class Role { Report, Rendering };
    QWebEngineView* Create(const QString& name, Role role);
    // Shows the address; a local file as described above.
    static void Show(QWebEngineView* browser, QUrl target);

    // The page the browser shows, through the print dialog. docName: the job's name, which the
    // dialog also proposes as the file name when printing to a file.
    void PrintPage(QWebEngineView* browser, const QString& docName);
    // The HTML rendering with every part, not only the one shown.
    void PrintWholeRendering(QWebEngineView* browser, const QString& docName);
    // The PDF rendering pdf, every page, as vector; the page browser shows when pdf holds no PDF
    // (the fallback page). spoolFolder: where the copy for the print system goes.
    void PrintRenderedPdf(QWebEngineView* browser, const QString& pdf, const QString& docName,
                          const std::filesystem::path& spoolFolder);
    // A PDF file as it is (the original invoice), every page; dialogParent: the page it is shown on.
    void PrintPdf(QWidget* dialogParent, const QString& pdf, const QString& docName,
                  const std::filesystem::path& spoolFolder);

signals:
    void FindingClicked(int index);

private:
    QWidget* m_window;
    WindowHooks& m_hooks;
    Guard m_guard;
    Status m_status;
    QString m_printingInto;              // the file a page is printed into, until the browser is done
    std::unique_ptr<QPrinter> m_printer; // the one print job of a browser under way
    int m_printJob = 0;
};

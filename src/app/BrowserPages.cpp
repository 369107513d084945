#include "app/BrowserPages.h"

#include "app/FindingField.h"
#include "app/InvoicePrint.h"
#include "app/InvoiceWebPage.h"
#include "core/platform/Files.h"

#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPrinter>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <algorithm>

namespace {

// The least margin of a page printed to a file, as the saved report has it.
constexpr double MinimumMarginMm = 15.0;

} // namespace

BrowserPages::BrowserPages(QWidget* window, WindowHooks& hooks, Guard guard, Status status)
    : QObject(window), m_window(window), m_hooks(hooks), m_guard(std::move(guard)),
      m_status(std::move(status)) {}

BrowserPages::~BrowserPages() = default;

QWebEngineView* BrowserPages::Create(const QString& name, Role role) {
    auto* browser = new QWebEngineView(m_window);
    browser->setObjectName(name);
    if (role == Role::Report) {
        // The report page: a click on a finding shows its field.
        auto* page = new ReportWebPage(browser);
        browser->setPage(page);
        connect(page, &ReportWebPage::findingClicked, this, &BrowserPages::FindingClicked);
    } else {
        InvoiceWebPage::Install(browser, m_hooks);
    }
    InvoiceWebPage::LockDown(browser->settings());
    // The PDF rendering is shown by the browser's own PDF viewer.
    browser->settings()->setAttribute(QWebEngineSettings::PluginsEnabled, true);
    browser->settings()->setAttribute(QWebEngineSettings::PdfViewerEnabled, true);
    connect(browser, &QWebEngineView::printRequested, this,
            [this, browser] { m_guard([this, browser] { PrintPage(browser, browser->title()); }); });
    connect(browser, &QWebEngineView::printFinished, this, [this](bool printed) {
        m_printer.reset();
        if (printed) {
            m_status(QStringLiteral("Seite gedruckt."));
        } else {
            m_hooks.showError(m_window,
                              QStringLiteral("Die Seite wurde nicht gedruckt: Der Browser konnte sie "
                                             "nicht für den Drucker aufbereiten."));
        }
    });
    connect(browser->page(), &QWebEnginePage::pdfPrintingFinished, this,
            [this](const QString& file, bool printed) {
                if (file != m_printingInto) {
                    return; // the report saved as PDF says so itself
                }
                m_printingInto.clear();
                if (printed) {
                    // The browser writes its PDFs for the owner alone; a printout is the user's.
                    belegwart::platform::ApplyNewFileMode(QFile::encodeName(file).toStdString());
                    m_status(QStringLiteral("Seite gedruckt in „%1“.").arg(file));
                } else {
                    m_hooks.showError(
                        m_window,
                        QStringLiteral("Die Seite wurde nicht gedruckt: Die Datei „%1“ ließ sich nicht "
                                       "schreiben.")
                            .arg(file));
                }
            });
    return browser;
}

void BrowserPages::Show(QWebEngineView* browser, QUrl target) {
    if (target.isLocalFile()) {
        QFile file(target.toLocalFile());
        if (file.open(QIODevice::ReadOnly)) {
            const QByteArray head = file.peek(5);
            if (target.path().endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) {
                if (head != "%PDF-") {
                    // content.pdf then holds the fallback page as text: show it as the page it is.
                    QByteArray bytes = file.readAll();
                    if (bytes.startsWith("\xEF\xBB\xBF")) {
                        bytes.remove(0, 3);
                    }
                    browser->setHtml(QString::fromUtf8(bytes), target);
                    return;
                }
                // Without it a PDF loaded into a hidden tab opens at a tiny zoom.
                target.setFragment(QStringLiteral("view=FitH"));
            }
        }
    }
    browser->setUrl(target);
}

void BrowserPages::PrintPage(QWebEngineView* browser, const QString& docName) {
    if (m_printer) {
        return; // the engine prints one job at a time
    }
    m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    m_printer->setDocName(docName);
    if (!m_hooks.printDialog(browser, *m_printer)) {
        m_printer.reset();
        return;
    }
    if (m_printer->outputFormat() == QPrinter::PdfFormat && !m_printer->outputFileName().isEmpty()) {
        // Printing to a file: the engine's PDF keeps the text; QWebEngineView::print would
        // rasterise every page.
        const QString file = m_printer->outputFileName();
        QPageLayout layout = m_printer->pageLayout();
        // A file has no printer whose margins would keep the text off the paper's edge.
        const QMarginsF margins = layout.margins(QPageLayout::Millimeter);
        layout.setUnits(QPageLayout::Millimeter);
        layout.setMargins(QMarginsF(
            std::max(margins.left(), MinimumMarginMm), std::max(margins.top(), MinimumMarginMm),
            std::max(margins.right(), MinimumMarginMm), std::max(margins.bottom(), MinimumMarginMm)));
        m_printer.reset();
        // A rendering of a thousand lines takes the browser half a minute.
        m_status(QStringLiteral("Die Seite wird gedruckt …"));
        m_printingInto = file;
        browser->page()->printToPdf(file, layout);
        return;
    }
    m_status(QStringLiteral("Die Seite wird gedruckt …"));
    browser->print(m_printer.get());
}

void BrowserPages::PrintWholeRendering(QWebEngineView* browser, const QString& docName) {
    browser->page()->runJavaScript(WholeRenderingPrintScript(), [this, browser, docName](const QVariant&) {
        m_guard([this, browser, docName] { PrintPage(browser, docName); });
    });
}

void BrowserPages::PrintRenderedPdf(QWebEngineView* browser, const QString& pdf, const QString& docName,
                                    const std::filesystem::path& spoolFolder) {
    if (!IsPdfFile(pdf)) {
        // The fallback page (or nothing yet): print what the page shows.
        PrintPage(browser, docName);
        return;
    }
    PrintPdf(browser, pdf, docName, spoolFolder);
}

void BrowserPages::PrintPdf(QWidget* dialogParent, const QString& pdf, const QString& docName,
                            const std::filesystem::path& spoolFolder) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(docName);
    if (!m_hooks.printDialog(dialogParent, printer)) {
        return;
    }
    const QString spoolCopy =
        QString::fromStdString((spoolFolder / ("druck-" + std::to_string(++m_printJob) + ".pdf")).string());
    switch (PrintPdfFile(pdf, printer, m_hooks.startDetached, spoolCopy)) {
    case PdfPrintOutcome::WrittenToFile:
        m_status(QStringLiteral("„%1“ gedruckt in „%2“.").arg(docName, printer.outputFileName()));
        break;
    case PdfPrintOutcome::Spooled:
    case PdfPrintOutcome::Painted:
        m_status(QStringLiteral("„%1“ an den Drucker „%2“ gegeben.").arg(docName, printer.printerName()));
        break;
    }
}

/*
 * Prints the PDF rendering by the first route that applies. A PDF output file gets a plain copy, a
 * printer gets a spool copy through lp, and otherwise each page is drawn as an image with
 * QPainter. It also builds the print style script for the HTML rendering.
 */
#include "app/InvoicePrint.h"

#include "core/Error.h"
#include "core/platform/Files.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfDocument>
#include <QPrinter>

namespace {

// Resolution of pages drawn without a print system: sharp on paper, modest in memory.
constexpr double PaintedDotsPerInch = 300.0;

void PaintPages(const QString& pdf, QPrinter& printer) {
    QPdfDocument document;
    if (document.load(pdf) != QPdfDocument::Error::None || document.pageCount() == 0) {
        throw belegwart::PdfError(pdf.toStdString(), "Die PDF-Darstellung \"" + pdf.toStdString() +
                                                         "\" kann nicht gedruckt werden.");
    }
    QPainter painter;
    if (!painter.begin(&printer)) {
        throw belegwart::FileError(printer.printerName().toStdString(),
                                   "Der Drucker \"" + printer.printerName().toStdString() +
                                       "\" nimmt keinen Auftrag an.");
    }
    for (int page = 0; page < document.pageCount(); ++page) {
        if (page > 0) {
            printer.newPage();
        }
        const QSizeF points = document.pagePointSize(page);
        // Page sizes are in points (1/72 inch), so 300/72 renders at 300 dpi. An A4 page of
        // 595×842 points becomes 2479×3508 pixels.
        const QImage image = document.render(page, (points * (PaintedDotsPerInch / 72.0)).toSize());
        const QRect area = painter.viewport();
        // The image fills the viewport as far as its aspect ratio allows and sits at the top-left
        // corner, not centred.
        const QSize fitted = image.size().scaled(area.size(), Qt::KeepAspectRatio);
        painter.drawImage(QRect(area.topLeft(), fitted), image);
    }
    painter.end();
}

} // namespace

bool IsPdfFile(const QString& file) {
    QFile in(file);
    // Only the first five bytes are compared, so an unreadable or shorter file counts as no PDF.
    return in.open(QIODevice::ReadOnly) && in.read(5) == "%PDF-";
}

PdfPrintOutcome PrintPdfFile(const QString& pdf, QPrinter& printer, const StartProgram& start,
                             const QString& spoolCopy) {
    const auto path = [](const QString& file) {
        return std::filesystem::path(QFile::encodeName(file).toStdString());
    };
    // A PDF file target needs no drawing: the rendering is copied as it is, so every page and its
    // text stay intact.
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
        belegwart::platform::CopyFileAtomically(path(pdf), path(printer.outputFileName()));
        return PdfPrintOutcome::WrittenToFile;
    }
    belegwart::platform::CopyFileAtomically(path(pdf), path(spoolCopy));
    QStringList arguments;
    if (!printer.printerName().isEmpty()) {
        arguments << QStringLiteral("-d") << printer.printerName();
    }
    // The copy count is at least 1, and "--" ends the options, so a spool path beginning with a
    // hyphen is read as a file.
    arguments << QStringLiteral("-n") << QString::number(std::max(1, printer.copyCount()))
              << QStringLiteral("-t") << printer.docName() << QStringLiteral("--") << spoolCopy;
    // With no starter, or when lp does not start, the pages are drawn instead. A started lp counts
    // as spooled whatever later becomes of the job.
    if (start && start(QStringLiteral("lp"), arguments, QFileInfo(spoolCopy).absolutePath())) {
        return PdfPrintOutcome::Spooled;
    }
    PaintPages(pdf, printer);
    return PdfPrintOutcome::Painted;
}

// The guard on window.belegwartPrintSheet stops a second run from adding the sheet twice. The
// rules apply only under @media print, so the screen view keeps its tabs.
QString WholeRenderingPrintScript() {
    // A constructed style sheet: a page's Content-Security-Policy may refuse inline style elements.
    return QStringLiteral("(function () {"
                          "  if (window.belegwartPrintSheet) return true;"
                          "  var sheet = new CSSStyleSheet();"
                          "  sheet.replaceSync('@media print {"
                          " #uebersicht, #details, #zusaetze, #anlagen, #laufzettel, .divHide, .divShow"
                          " { display: block !important; visibility: visible !important; }"
                          " #details, #zusaetze, #anlagen, #laufzettel { break-before: page; }"
                          " .menue { display: none !important; } }');"
                          "  document.adoptedStyleSheets = document.adoptedStyleSheets.concat([sheet]);"
                          "  window.belegwartPrintSheet = sheet;"
                          "  return true;"
                          "})();");
}

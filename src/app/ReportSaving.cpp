/*
 * Chooses the name and format of a saved report and writes it. HTML is an atomic copy of the
 * page's file. PDF goes through the web engine's asynchronous printToPdf, with the file mode set
 * and the caller told once the engine reports back. The caller asks ReportFormatOf which of the
 * two to call.
 */
#include "app/ReportSaving.h"

#include "core/platform/Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QWebEnginePage>

QString SuggestedReportName(const QString& invoiceFile) {
    const QFileInfo invoice(invoiceFile);
    // completeBaseName drops only the last suffix: "a.b.xml" gives "a.b-Pruefbericht.pdf" in the
    // invoice's folder.
    return QDir(invoice.absolutePath())
        .filePath(invoice.completeBaseName() + QStringLiteral("-Pruefbericht.pdf"));
}

QString ReportFileFilter() {
    return QStringLiteral("PDF-Dokument (*.pdf);;HTML-Seite (*.html)");
}

ReportFormat ReportFormatOf(const QString& target) {
    // Case is ignored: "R.HTM" is HTML, while "r.txt" or a name without suffix is PDF.
    return target.endsWith(QStringLiteral(".html"), Qt::CaseInsensitive) ||
                   target.endsWith(QStringLiteral(".htm"), Qt::CaseInsensitive)
               ? ReportFormat::Html
               : ReportFormat::Pdf;
}

void SaveReportAsHtml(const QString& pageFile, const QString& target) {
    belegwart::platform::CopyFileAtomically(QFile::encodeName(pageFile).toStdString(),
                                            QFile::encodeName(target).toStdString());
}

QString SaveReportAsPdf(QWebEnginePage& page, const QString& target, QObject* receiver,
                        const std::function<void(const QString& file, bool success)>& done) {
    QString file = target;
    // "bericht" becomes "bericht.pdf"; "x.PDF" stays as it is.
    if (!file.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) {
        file += QStringLiteral(".pdf");
    }
    // The connection is made before printing starts, so the finish signal cannot be missed. It is
    // single-shot, so a later print of the same page does not call this done again, and tied to
    // receiver, so it is dropped if receiver goes first. done is copied because this function
    // returns before the engine finishes.
    QObject::connect(
        &page, &QWebEnginePage::pdfPrintingFinished, receiver,
        [done](const QString& written, bool success) {
            // The browser writes its PDFs for the owner alone; a saved report is the user's.
            if (success) {
                belegwart::platform::ApplyNewFileMode(QFile::encodeName(written).toStdString());
            }
            done(written, success);
        },
        Qt::SingleShotConnection);
    page.printToPdf(file, QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                      QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter));
    return file;
}

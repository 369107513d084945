#pragma once
// "Bericht speichern": the report page as an HTML page (a copy of its file) or as a PDF document
// (the web engine's own PDF of the page, which keeps the text searchable, unlike a printed raster).

#include <QObject>
#include <QString>

#include <functional>

class QWebEnginePage;

// "…/r.xml" -> "…/r-Pruefbericht.pdf", beside the invoice.
QString SuggestedReportName(const QString& invoiceFile);

// The save dialog's filter: PDF first, then HTML.
QString ReportFileFilter();

enum class ReportFormat { Html, Pdf };

// The format a chosen name asks for (".html", ".htm": HTML; anything else: PDF).
ReportFormat ReportFormatOf(const QString& target);

// Writes the report page's file to target as HTML, atomically (FileError when it cannot).
void SaveReportAsHtml(const QString& pageFile, const QString& target);

// Starts writing the page as an A4 PDF into target (".pdf" added when missing); done(file,
// success) follows once the engine has written it. Returns the file name used.
QString SaveReportAsPdf(QWebEnginePage& page, const QString& target, QObject* receiver,
                        const std::function<void(const QString& file, bool success)>& done);

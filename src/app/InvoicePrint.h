#pragma once
// Printing the invoice itself rather than the browser around it. The PDF rendering is a PDF
// already: printed to a file it is that file (every page, text kept), a printer gets it through
// the print system as it is. The HTML rendering shows one of its parts at a time; for print
// every part is shown.

#include <QString>
#include <QStringList>

#include <functional>

class QPrinter;

// Starts a program detached; true when it started (WindowHooks::startDetached).
using StartProgram =
    std::function<bool(const QString& program, const QStringList& arguments, const QString& workingFolder)>;

enum class PdfPrintOutcome {
    WrittenToFile, // the printer's output file is the rendering
    Spooled,       // handed to the print system ("lp")
    Painted,       // no print system: the pages drawn onto the printer
};

// True when the file starts as a PDF does (content.pdf may hold the fallback page as text).
bool IsPdfFile(const QString& file);

// Prints the PDF file on the printer as the print dialog set it up. spoolCopy: where a copy for
// the print system goes, so that a later check cannot change what is printed. Throws FileError
// when the output file or the copy cannot be written, PdfError when the PDF cannot be drawn.
PdfPrintOutcome PrintPdfFile(const QString& pdf, QPrinter& printer, const StartProgram& start,
                             const QString& spoolCopy);

// A script for the HTML rendering: a print style sheet that shows every part of the rendering
// (overview, details, additions, attachments, routing slip), each from a new page, without the
// part buttons.
QString WholeRenderingPrintScript();

#pragma once
// Why the report page says what it says: one or more German lines at the top of the page for
// every verdict, and the case where no check was possible because the file holds no invoice.

#include "app/ReportPage.h"

#include <QString>
#include <QStringList>

struct VerdictFacts {
    QString chosenFile;  // as the user named it
    QString invoiceFile; // the file the validator got (the chosen one or the PDF's attachment)
    bool fromPdfAttachment = false;
    QString attachmentName;     // the PDF attachment taken as the invoice
    QStringList pdfAttachments; // every attachment of a chosen PDF, in its order
    // Why the validator's answer is no verdict (its report missing or unreadable); empty: none known.
    QString validationFailure;
    // Why the validator rejected without a finding, as the command line says it; empty: none.
    QString rejectionReason;
};

struct VerdictReason {
    // Set when no check was possible ("keine Rechnung in der Datei"); the verdict is then this.
    QString impossible;
    QStringList lines;
};

VerdictReason ReasonFor(const ReportData& report, const VerdictFacts& facts);

#pragma once
// Why the report page says what it says, in German: what the file is and what of it was
// checked, and why the XRechnung rules' verdict is what it is. The bottom line itself is the
// core's (BottomLine.h); these lines only explain it.

#include "app/ReportPage.h"

#include <QString>
#include <QStringList>

struct VerdictFacts {
    QString chosenFile;  // as the user named it
    QString invoiceFile; // the file the validator got (the chosen one or the PDF's attachment)
    bool fromPdfAttachment = false;
    QString attachmentName;     // the PDF attachment taken as the invoice
    QStringList pdfAttachments; // every attachment of a chosen PDF, in its order
    bool toolsFailed = false;   // the validator gave no verdict that counts
    // Why the validator rejected without a finding, as the command line says it; empty: none.
    QString rejectionReason;
};

struct VerdictReason {
    QStringList notes; // what the file is, what of it was checked, why there is no verdict
    QString xrechnung; // "Grund: …" of the XRechnung rules' verdict; empty: none
};

VerdictReason ReasonFor(const ReportData& report, const VerdictFacts& facts);

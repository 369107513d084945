/*
 * Builds the German explanation lines for the report page from the parsed report and facts about
 * the chosen file. ReasonFor tests the cases in order: a PDF whose invoice did not come from an
 * attachment and a failed tool run each end with notes only. Otherwise the XRechnung reason comes
 * from XRechnungReason, followed by notes on the invoice profile and on the checked attachment.
 */
#include "app/VerdictReason.h"

#include "core/workflow/InvoiceProfile.h"
#include "core/workflow/InvoiceTestRun.h"

#include <QFile>

namespace {

QString Quoted(const QString& text) {
    return QStringLiteral("„%1“").arg(text);
}

// Why the XRechnung rules' verdict is what it is; empty without a report.
QString XRechnungReason(const ReportData& report, const VerdictFacts& facts) {
    if (!report.readable) {
        return {};
    }
    if (report.accepted) {
        return QStringLiteral("Grund: Die Rechnung erfüllt alle Regeln des Prüfszenarios (0 Fehler).");
    }
    if (!facts.rejectionReason.isEmpty()) {
        return QStringLiteral("Grund: %1.").arg(facts.rejectionReason);
    }
    if (report.scenario.isEmpty()) {
        return QStringLiteral("Grund: Kein Prüfszenario passt zu diesem Dokument. Es ist keine XRechnung und "
                              "keine Rechnung nach EN 16931, für die es Prüfregeln gibt.");
    }
    const int errors = report.Count(QStringLiteral("error"));
    if (errors > 0) {
        return QStringLiteral("Grund: Die Rechnung verstößt gegen %1 %2 (siehe Befunde).")
            .arg(errors)
            .arg(errors == 1 ? QStringLiteral("Regel") : QStringLiteral("Regeln"));
    }
    return QStringLiteral("Grund: Das Prüfszenario lehnt die Rechnung ab, ohne einen Fehler zu nennen.");
}

} // namespace

VerdictReason ReasonFor(const ReportData& report, const VerdictFacts& facts) {
    VerdictReason reason;
    // The extension is tested on the path as the user chose it, encoded for the file system.
    const bool pdf =
        belegwart::workflow::HasExtension(QFile::encodeName(facts.chosenFile).toStdString(), ".pdf");
    if (pdf && !facts.fromPdfAttachment) {
        reason.notes << QStringLiteral("Die PDF-Datei enthält keine XML-Rechnung als Anlage; es gibt nichts "
                                       "zu prüfen.");
        reason.notes << (facts.pdfAttachments.isEmpty()
                             ? QStringLiteral("Die Datei hat keine Anlagen.")
                             : QStringLiteral("Anlagen der Datei: %1.")
                                   .arg(facts.pdfAttachments.join(QStringLiteral(", "))));
        return reason;
    }
    if (facts.toolsFailed) {
        // No report, no verdict: not a rejection of the invoice.
        reason.notes << QStringLiteral("Ohne den Prüfbericht des Validators gibt es kein Urteil über die "
                                       "Rechnung. Was die Prüfwerkzeuge ausgegeben haben, zeigt "
                                       "„Ansicht → Protokoll“.");
        return reason;
    }
    reason.xrechnung = XRechnungReason(report, facts);
    const auto profile =
        belegwart::workflow::DetectInvoiceProfile(QFile::encodeName(facts.invoiceFile).toStdString());
    if (profile != belegwart::workflow::InvoiceProfile::None) {
        // Once: a rejection for the profile has named it already ("Profil MINIMUM: keine …").
        const QString note = QString::fromStdString(belegwart::workflow::ProfileMessage(profile));
        // Only the text before the first " – " is compared, so a rejection that names the profile
        // with other words after it still counts as naming it.
        if (!facts.rejectionReason.contains(note.section(QStringLiteral(" – "), 0, 0))) {
            reason.notes << note;
        }
    }
    if (facts.fromPdfAttachment) {
        reason.notes
            << QStringLiteral("Geprüft wurde die Anlage %1 der PDF-Datei.").arg(Quoted(facts.attachmentName));
    }
    return reason;
}

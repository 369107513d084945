/*
 * Turns the validator's XML report into ReportData and renders the window's German report page
 * from it and from a ReportPageContext the caller fills. ReadReport walks the report once with a
 * stream reader. It keeps a stack of open elements to tell which name belongs to what, and
 * collects findings with their German texts. ReportPageHtml then writes the bottom line, the
 * verdict paragraphs, the findings table and the file's data as one HTML string. InvoiceNumberOf
 * reads the invoice file itself, separately, for the file table, while GermanDateTime and
 * LevelName turn the report's raw values into German words on the page.
 */
#include "app/ReportPage.h"

#include "app/QtText.h"
#include "core/report/ReadablePlace.h"
#include "core/report/ReportStyle.h"
#include "core/report/RuleMessages.h"
#include "core/workflow/BottomLineText.h"

#include <QDateTime>
#include <QFile>
#include <QLocale>
#include <QXmlStreamReader>

namespace {

// The reader matches elements and attributes against these namespaces; an element with the right
// local name in another namespace is ignored.
const QString ReportNs = QStringLiteral("http://www.xoev.de/de/validator/varl/1");
const QString ScenarioNs = QStringLiteral("http://www.xoev.de/de/validator/framework/1/scenarios");
const QString BelegwartNs = QStringLiteral("urn:belegwart:report");

// Every text from the report, the invoice or the context passes through this before it enters the
// page, so markup in a message or file name stays plain text.
QString Esc(const QString& text) {
    return text.toHtmlEscaped();
}

// Both the namespace URI and the local name must match; prefixes play no part, so the report may
// use any prefix.
bool Is(const QXmlStreamReader& xml, const QString& ns, const QString& name) {
    return xml.namespaceUri() == ns && xml.name() == name;
}

// The headline and the sentence under it, in a box coloured by the kind.
QString BottomLineBox(const belegwart::workflow::BottomLine& bottom) {
    namespace wf = belegwart::workflow;
    // The sentence starts in lower case to follow a colon elsewhere; here it begins a line.
    QString sentence = QString::fromStdString(wf::BottomLineSentence(bottom));
    // Guarded because indexing an empty QString at 0 would be out of range; an empty sentence
    // gives an empty paragraph.
    if (!sentence.isEmpty()) {
        sentence[0] = sentence[0].toUpper();
    }
    return QStringLiteral("<div class=\"bottom-line %1\"><p class=\"headline\">%2</p>"
                          "<p class=\"sentence\">%3</p></div>\n")
        .arg(QLatin1String(wf::BottomLineKey(bottom.Kind)),
             Esc(QString::fromUtf8(wf::BottomLineHeadline(bottom.Kind))), Esc(sentence));
}

// The German text first, the original smaller below it; the original alone when it is German.
QString MessageCell(const ReportFinding& finding) {
    // With no German text the original fills the cell alone instead of appearing twice.
    if (finding.textDe.isEmpty()) {
        return Esc(finding.text);
    }
    return QStringLiteral("%1<span class=\"original\" lang=\"en\">Original: %2</span>")
        .arg(Esc(finding.textDe), Esc(finding.text));
}

} // namespace

// Counts by CountedLevel, so a scenario's effective level outweighs the rule's own. Asking for
// "error" also counts "fatal": with levels fatal, error and warning, Count("error") gives 2,
// Count("warning") 1, and Count("fatal") still 1.
int ReportData::Count(const QString& level) const {
    int count = 0;
    for (const auto& finding : findings) {
        const QString counted = finding.CountedLevel();
        if (counted == level || (level == QLatin1String("error") && counted == QLatin1String("fatal"))) {
            ++count;
        }
    }
    return count;
}

// One pass over the report. Elements read whole here (explanation, timestamp, documentReference,
// the names, message) consume their own end tag, so they continue before the push at the bottom;
// pushing them would leave an entry that no end tag pops.
ReportData ReadReport(const QByteArray& bytes) {
    ReportData report;
    QXmlStreamReader xml(bytes);
    // Names of the open elements, "ns|name", to tell a scenario's name from a resource's.
    QStringList open;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement()) {
            // Guarded so that the stack can never be popped below empty.
            if (!open.isEmpty()) {
                open.removeLast();
            }
            continue;
        }
        if (!xml.isStartElement()) {
            continue;
        }
        // The direct parent, in the same "ns|name" form as the stack entries; empty for the root
        // element.
        const QString parent = open.isEmpty() ? QString() : open.last();
        if (Is(xml, ReportNs, QStringLiteral("explanation"))) {
            xml.skipCurrentElement(); // the validator's own HTML page
            continue;
        }
        if (Is(xml, ReportNs, QStringLiteral("timestamp"))) {
            report.timestamp = xml.readElementText().trimmed();
            continue;
        }
        if (Is(xml, ReportNs, QStringLiteral("documentReference"))) {
            report.documentReference = xml.readElementText().trimmed();
            continue;
        }
        if (Is(xml, ScenarioNs, QStringLiteral("name"))) {
            const QString name = xml.readElementText().simplified();
            // Only the first name directly under a scenario is kept. A resource's name counts as a
            // check only when the resource sits directly in a validationStepResult, which
            // open[size - 2] tests. Names are not de-duplicated, so a resource used by two steps
            // is listed twice.
            if (parent == ScenarioNs + QStringLiteral("|scenario") && report.scenario.isEmpty()) {
                report.scenario = name;
            } else if (parent == ScenarioNs + QStringLiteral("|resource") && open.size() >= 2 &&
                       open[open.size() - 2] == ReportNs + QStringLiteral("|validationStepResult")) {
                // The resources a step used; the scenario copied into the report names them too.
                report.checks << name;
            }
            continue;
        }
        if (Is(xml, ReportNs, QStringLiteral("message"))) {
            const auto attributes = xml.attributes();
            ReportFinding finding;
            finding.level = attributes.value(QStringLiteral("level")).toString();
            finding.effectiveLevel =
                attributes.value(BelegwartNs, QStringLiteral("effectiveLevel")).toString();
            finding.code = attributes.value(QStringLiteral("code")).toString();
            finding.xpath = attributes.value(QStringLiteral("xpathLocation")).toString();
            finding.line = attributes.value(QStringLiteral("lineNumber")).toInt();
            finding.column = attributes.value(QStringLiteral("columnNumber")).toInt();
            // IncludeChildElements gathers the text of nested elements too instead of failing at
            // the first child; simplified() folds line breaks and runs of spaces into single
            // spaces.
            finding.text = xml.readElementText(QXmlStreamReader::IncludeChildElements).simplified();
            const std::string german =
                belegwart::report::GermanMessage(finding.code.toStdString(), finding.text.toStdString());
            finding.textDe = belegwart::app::Q(german);
            // value, place, term and invoiceLine stay empty or 0 here; this function does not fill
            // them.
            report.findings << finding;
            continue;
        }
        // accept or reject makes the report readable and sets the verdict. These are not read
        // whole, so they fall through and are pushed like any other element. If both occur, the
        // later one wins.
        if (Is(xml, ReportNs, QStringLiteral("accept")) || Is(xml, ReportNs, QStringLiteral("reject"))) {
            report.readable = true;
            report.accepted = xml.name() == QLatin1String("accept");
        }
        open << xml.namespaceUri().toString() + QLatin1Char('|') + xml.name().toString();
    }
    // A malformed report yields a default ReportData (readable false, no findings), which looks
    // the same as a report without an assessment.
    if (xml.hasError()) {
        return {};
    }
    return report;
}

// Qt::ISODateWithMs is tried only when Qt::ISODate fails. Text that neither accepts, the empty
// string included, comes back as given. A time with an offset is shown in the machine's local time
// zone.
QString GermanDateTime(const QString& isoTimestamp) {
    QDateTime time = QDateTime::fromString(isoTimestamp, Qt::ISODate);
    if (!time.isValid()) {
        time = QDateTime::fromString(isoTimestamp, Qt::ISODateWithMs);
    }
    if (!time.isValid()) {
        return isoTimestamp;
    }
    return time.toLocalTime().toString(QStringLiteral("dd.MM.yyyy, HH:mm 'Uhr'"));
}

// Any level other than error, fatal and warning, the empty one included, shows as Information.
QString LevelName(const QString& level) {
    if (level == QLatin1String("error") || level == QLatin1String("fatal")) {
        return QStringLiteral("Fehler");
    }
    if (level == QLatin1String("warning")) {
        return QStringLiteral("Warnung");
    }
    return QStringLiteral("Information");
}

// Stops at the first match. depth counts open elements with the root at 1, and names are compared
// without namespace. UBL: Invoice (1) > cbc:ID (2) matches. CII: ExchangedDocumentContext (2) > …
// > ram:ID (4) is passed over, being another name and too deep, while ExchangedDocument (2) >
// ram:ID (3) matches. A file that cannot be opened, an XML error or no match give an empty string.
QString InvoiceNumberOf(const QString& invoiceFile) {
    QFile file(invoiceFile);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    QXmlStreamReader xml(&file);
    int depth = 0;
    bool inExchangedDocument = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement()) {
            --depth;
            // Leaving ExchangedDocument clears the flag, so an ID at depth 3 under any other
            // element is not taken.
            if (xml.name() == QLatin1String("ExchangedDocument")) {
                inExchangedDocument = false;
            }
            continue;
        }
        if (!xml.isStartElement()) {
            continue;
        }
        ++depth;
        // UBL: cbc:ID right under the root; CII: rsm:ExchangedDocument/ram:ID.
        if (depth == 2 && xml.name() == QLatin1String("ExchangedDocument")) {
            inExchangedDocument = true;
        } else if (xml.name() == QLatin1String("ID") && (depth == 2 || (depth == 3 && inExchangedDocument))) {
            return xml.readElementText().simplified();
        }
    }
    return {};
}

// Builds the page top to bottom as one string: head and style sheets, bottom line and advice,
// verdict paragraphs, findings table, then the checked file's data and the applied checks.
QString ReportPageHtml(const ReportData& report, const ReportPageContext& context) {
    QString html;
    html +=
        QStringLiteral(
            "<!DOCTYPE html>\n<html lang=\"de\"><head><meta charset=\"UTF-8\"><title>Prüfbericht %1</title>\n"
            "<style>\n%2\n%3"
            "</style></head><body>\n<h1>Prüfbericht</h1>\n")
            .arg(Esc(context.fileName), belegwart::app::Q(belegwart::report::ReportStyleSheet()),
                 belegwart::app::Q(belegwart::report::WindowReportStyleSheet()));
    namespace wf = belegwart::workflow;
    const wf::BottomLine& bottom = context.bottom;
    // Writes nothing when the text is empty, so every optional context field can be passed without
    // a check.
    const auto paragraph = [&html](const char* cssClass, const QString& text) {
        if (!text.isEmpty()) {
            html += QStringLiteral("<p class=\"%1\">%2</p>\n").arg(QLatin1String(cssClass), Esc(text));
        }
    };
    html += BottomLineBox(bottom);
    paragraph("next", QString::fromUtf8(wf::BottomLineAdvice(bottom)));
    // No invoice and no verdict of the tools are so whichever rules decide.
    if (context.verdictGiven && bottom.Kind != wf::BottomLineKind::NoInvoice) {
        // This condition is the negation of the early return below, so the decided-by line appears
        // exactly on pages that go on to show verdicts and findings.
        paragraph("decided", QStringLiteral("Beurteilt %1; das bestimmt die Einstellung „Maßgeblich“.")
                                 .arg(QString::fromUtf8(wf::DecisiveRulesText(bottom.DecidedBy))));
    }
    for (const QString& line : context.notes) {
        paragraph("reason", line);
    }
    paragraph("rendering", context.renderingNote);
    // Without a verdict, or with no invoice, the page ends after the notes with a table holding
    // only the file name: no counts, findings or scenario.
    if (!context.verdictGiven || bottom.Kind == wf::BottomLineKind::NoInvoice) {
        html += QStringLiteral("<table>\n<tr><th>Datei</th><td>%1</td></tr>\n</table>\n</body></html>\n")
                    .arg(Esc(context.fileName));
        return html;
    }
    paragraph("verdict-line", context.ownVerdictLine);
    // A detail's raw place follows its text, smaller, only when it has one.
    if (!context.verdictDetails.isEmpty()) {
        html += QStringLiteral("<ul class=\"verdict-details\">\n");
        for (const VerdictDetail& detail : context.verdictDetails) {
            html += QStringLiteral("<li>%1").arg(Esc(detail.text));
            if (!detail.rawPlace.isEmpty()) {
                html +=
                    QStringLiteral("<span class=\"original raw-place\">%1</span>").arg(Esc(detail.rawPlace));
            }
            html += QStringLiteral("</li>\n");
        }
        html += QStringLiteral("</ul>\n");
    }
    html += QStringLiteral("<div class=\"xrechnung\">\n");
    paragraph("verdict-line", context.xrechnungLine);
    paragraph("reason", context.xrechnungReason);
    paragraph("ruleset", context.ruleSetLine);
    paragraph("reason", context.versionNote);
    paragraph("disagree", context.ruleSetDisagreement);
    html += QStringLiteral("</div>\n");
    // The findings first: they are what the reader acts on; the file's data follow.
    const auto counted = [&report](const char* level, const char* one, const char* many) {
        const int count = report.Count(QLatin1String(level));
        return QStringLiteral("%1 %2").arg(count).arg(QString::fromUtf8(count == 1 ? one : many));
    };
    // Made once, for the summary row at the end of the file table.
    const QString counts =
        QStringLiteral("%1, %2, %3")
            .arg(counted("error", "Fehler", "Fehler"), counted("warning", "Warnung", "Warnungen"),
                 counted("information", "Information", "Informationen"));
    html += QStringLiteral("<h2>Befunde</h2>\n");
    if (report.findings.isEmpty()) {
        html += QStringLiteral("<p>Keine Befunde.</p>\n");
    } else {
        html += QStringLiteral("<p class=\"hint\">Ein Klick auf einen Befund zeigt das Feld in der "
                               "HTML-Ansicht der Rechnung.</p>\n<table>\n"
                               "<tr><th>Regel</th><th>Schweregrad</th><th>Ort</th><th>Meldung</th></tr>\n");
        // i is the finding's position in report.findings; the row carries it so that a click can
        // be traced back to that finding.
        for (int i = 0; i < report.findings.size(); ++i) {
            const ReportFinding& f = report.findings[i];
            QString level = LevelName(f.CountedLevel());
            // The rule's own level is added only when it reads differently. Comparing LevelName
            // results means error against fatal, both Fehler, adds nothing. For example, level
            // warning with effective level error gives "Fehler (Regel: Warnung)".
            if (!f.effectiveLevel.isEmpty() && LevelName(f.effectiveLevel) != LevelName(f.level)) {
                level += QStringLiteral(" (Regel: %1)").arg(LevelName(f.level));
            }
            // The readable place first, the validator's own (path or line) smaller under it.
            const QString raw =
                !f.xpath.isEmpty()
                    ? QString::fromStdString(belegwart::report::SimplifyXPath(f.xpath.toStdString()))
                : f.line > 0 ? QStringLiteral("Zeile %1, Spalte %2").arg(f.line).arg(f.column)
                             : QString();
            // The raw place is the simplified XPath, else "Zeile L, Spalte C" when line is above
            // 0, else empty. A readable place equal to the raw one is dropped so the same text
            // does not appear twice.
            QString readable = context.readablePlace ? context.readablePlace(f) : QString();
            if (readable == raw) {
                readable.clear();
            }
            // The readable place leads when there is one, with the raw place in a smaller span
            // after it; otherwise the raw place stands alone.
            QString place = Esc(readable.isEmpty() ? raw : readable);
            if (!readable.isEmpty() && !raw.isEmpty()) {
                place += QStringLiteral("<span class=\"original raw-place\">%1</span>").arg(Esc(raw));
            }
            if (!f.value.isEmpty()) {
                // As written: the rendering may round or format it.
                place +=
                    QStringLiteral("<span class=\"value\">Wert in der Rechnung: %1</span>").arg(Esc(f.value));
            }
            // %1 occurs twice, and the first arg(i) fills both: the data-index attribute and the
            // index at the end of the click address. The multi-argument arg then fills %2 to %7 in
            // order. The title holds the full, unsimplified XPath. place and MessageCell are
            // already escaped and go in as they are. The level class uses CountedLevel, so a fatal
            // finding gets level-fatal.
            html +=
                QStringLiteral(
                    "<tr class=\"finding\" data-index=\"%1\" title=\"%2\" "
                    "onclick=\"location.href='https://befund.belegwart.invalid/%1'\">"
                    "<td class=\"rule\">%3</td><td class=\"level-%4\">%5</td><td class=\"place\">%6</td>"
                    "<td>%7</td></tr>\n")
                    .arg(i)
                    .arg(Esc(f.xpath), Esc(f.code), Esc(f.CountedLevel()), Esc(level), place, MessageCell(f));
        }
        html += QStringLiteral("</table>\n");
    }
    html += QStringLiteral("<h2>Geprüfte Datei</h2>\n<table>\n<tr><th>Datei</th><td>%1</td></tr>\n")
                .arg(Esc(context.fileName));
    // The invoice-number row appears only when the caller found a number.
    if (!context.invoiceNumber.isEmpty()) {
        html +=
            QStringLiteral("<tr><th>Rechnungsnummer</th><td>%1</td></tr>\n").arg(Esc(context.invoiceNumber));
    }
    // An empty scenario means no scenario matched, and the row says so instead of staying blank.
    html += QStringLiteral("<tr><th>Prüfszenario</th><td>%1</td></tr>\n")
                .arg(report.scenario.isEmpty() ? QStringLiteral("Kein Prüfszenario passt zu diesem Dokument.")
                                               : Esc(report.scenario));
    // An unparsable timestamp shows here as its raw text.
    html += QStringLiteral("<tr><th>Prüfzeitpunkt</th><td>%1</td></tr>\n")
                .arg(Esc(GermanDateTime(report.timestamp)));
    html += QStringLiteral("<tr><th>Befunde</th><td>%1</td></tr>\n</table>\n").arg(counts);
    // The section of applied checks appears only when the report named resources under its steps.
    if (!report.checks.isEmpty()) {
        html += QStringLiteral("<h2>Angewandte Prüfungen</h2>\n<ul>\n");
        for (const auto& check : report.checks) {
            html += QStringLiteral("<li>%1</li>\n").arg(Esc(check));
        }
        html += QStringLiteral("</ul>\n");
    }
    html += QStringLiteral("</body></html>\n");
    return html;
}

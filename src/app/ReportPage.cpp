#include "app/ReportPage.h"

#include <QDateTime>
#include <QFile>
#include <QLocale>
#include <QXmlStreamReader>

namespace {

const QString ReportNs = QStringLiteral("http://www.xoev.de/de/validator/varl/1");
const QString ScenarioNs = QStringLiteral("http://www.xoev.de/de/validator/framework/1/scenarios");
const QString BelegwartNs = QStringLiteral("urn:belegwart:report");

QString Esc(const QString& text) {
    return text.toHtmlEscaped();
}

bool Is(const QXmlStreamReader& xml, const QString& ns, const QString& name) {
    return xml.namespaceUri() == ns && xml.name() == name;
}

} // namespace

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

ReportData ReadReport(const QByteArray& bytes) {
    ReportData report;
    QXmlStreamReader xml(bytes);
    // Names of the open elements, "ns|name", to tell a scenario's name from a resource's.
    QStringList open;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement()) {
            if (!open.isEmpty()) {
                open.removeLast();
            }
            continue;
        }
        if (!xml.isStartElement()) {
            continue;
        }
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
            finding.text = xml.readElementText(QXmlStreamReader::IncludeChildElements).simplified();
            report.findings << finding;
            continue;
        }
        if (Is(xml, ReportNs, QStringLiteral("accept")) || Is(xml, ReportNs, QStringLiteral("reject"))) {
            report.readable = true;
            report.accepted = xml.name() == QLatin1String("accept");
        }
        open << xml.namespaceUri().toString() + QLatin1Char('|') + xml.name().toString();
    }
    if (xml.hasError()) {
        return {};
    }
    return report;
}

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

QString LevelName(const QString& level) {
    if (level == QLatin1String("error") || level == QLatin1String("fatal")) {
        return QStringLiteral("Fehler");
    }
    if (level == QLatin1String("warning")) {
        return QStringLiteral("Warnung");
    }
    return QStringLiteral("Information");
}

QString NextStepLine(const ReportData& report) {
    if (!report.readable) {
        return {};
    }
    if (report.accepted) {
        return QStringLiteral("Die Rechnung kann verarbeitet werden.");
    }
    const int errors = report.Count(QStringLiteral("error"));
    return QStringLiteral("Bitte beim Rechnungssteller eine korrigierte Rechnung anfordern (%1 Fehler).")
        .arg(errors);
}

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

QString ReportPageHtml(const ReportData& report, const ReportPageContext& context) {
    QString html;
    html +=
        QStringLiteral(
            "<!DOCTYPE html>\n<html lang=\"de\"><head><meta charset=\"UTF-8\"><title>Prüfbericht %1</title>\n"
            "<style>\n"
            "body { font-family: 'DejaVu Sans', sans-serif; margin: 1.5em; color: #222; }\n"
            "h1 { font-size: 1.5em; margin-bottom: 0.3em; }\n"
            "table { border-collapse: collapse; margin-top: 1em; }\n"
            "th, td { border: 1px solid #bbb; padding: 0.3em 0.6em; text-align: left; vertical-align: top; "
            "}\n"
            "th { background: #eee; }\n"
            ".verdict { font-size: 1.2em; font-weight: bold; padding: 0.5em 0.8em; display: inline-block; }\n"
            ".accept { background: #d8f0d8; color: #1b5e20; }\n"
            ".reject { background: #f8d7d7; color: #8b0000; }\n"
            ".impossible { background: #eee; color: #333; }\n"
            ".reason { margin: 0.4em 0; }\n"
            ".verdict-line { font-weight: bold; margin: 0.3em 0; }\n"
            ".verdict-details { margin: 0.2em 0 0.6em 0; padding-left: 1.4em; font-size: 0.9em; }\n"
            ".value { font-family: 'DejaVu Sans Mono', monospace; color: #444; }\n"
            ".next { font-weight: bold; margin: 0.6em 0; }\n"
            ".ruleset { margin: 0.3em 0; }\n"
            ".disagree { margin: 0.3em 0; color: #8a5a00; }\n"
            "td.level-error { color: #8b0000; font-weight: bold; }\n"
            "td.level-warning { color: #8a5a00; }\n"
            "tr.finding { cursor: pointer; }\n"
            "tr.finding:hover { background: #eef4fb; }\n"
            "td.place { font-size: 0.9em; }\n"
            ".hint { color: #555; font-size: 0.9em; }\n"
            "@media print { tr.finding:hover { background: none; } .hint { display: none; } }\n"
            "</style></head><body>\n<h1>Prüfbericht</h1>\n")
            .arg(Esc(context.fileName));
    if (!context.impossible.isEmpty()) {
        html += QStringLiteral("<p class=\"verdict impossible\">Prüfung nicht möglich: %1</p>\n")
                    .arg(Esc(context.impossible));
        for (const QString& line : context.reasons) {
            html += QStringLiteral("<p class=\"reason\">%1</p>\n").arg(Esc(line));
        }
        html += QStringLiteral("<table>\n<tr><th>Datei</th><td>%1</td></tr>\n</table>\n</body></html>\n")
                    .arg(Esc(context.fileName));
        return html;
    }
    if (report.accepted) {
        html +=
            QStringLiteral("<p class=\"verdict accept\">Ergebnis: Annehmen – die Rechnung ist gültig.</p>\n");
    } else {
        html += QStringLiteral(
            "<p class=\"verdict reject\">Ergebnis: Ablehnen – die Rechnung ist nicht gültig.</p>\n");
    }
    for (const QString& line : context.reasons) {
        html += QStringLiteral("<p class=\"reason\">%1</p>\n").arg(Esc(line));
    }
    html += QStringLiteral("<p class=\"next\">%1</p>\n").arg(Esc(NextStepLine(report)));
    if (!context.ruleSetLine.isEmpty()) {
        html += QStringLiteral("<p class=\"ruleset\">%1</p>\n").arg(Esc(context.ruleSetLine));
    }
    for (const QString& line : context.verdictLines) {
        html += QStringLiteral("<p class=\"verdict-line\">%1</p>\n").arg(Esc(line));
    }
    if (!context.verdictDetails.isEmpty()) {
        html += QStringLiteral("<ul class=\"verdict-details\">\n");
        for (const QString& detail : context.verdictDetails) {
            html += QStringLiteral("<li>%1</li>\n").arg(Esc(detail));
        }
        html += QStringLiteral("</ul>\n");
    }
    if (!context.ruleSetDisagreement.isEmpty()) {
        html += QStringLiteral("<p class=\"disagree\">%1</p>\n").arg(Esc(context.ruleSetDisagreement));
    }
    html += QStringLiteral("<table>\n<tr><th>Datei</th><td>%1</td></tr>\n").arg(Esc(context.fileName));
    if (!context.invoiceNumber.isEmpty()) {
        html +=
            QStringLiteral("<tr><th>Rechnungsnummer</th><td>%1</td></tr>\n").arg(Esc(context.invoiceNumber));
    }
    html += QStringLiteral("<tr><th>Prüfszenario</th><td>%1</td></tr>\n")
                .arg(report.scenario.isEmpty() ? QStringLiteral("Kein Prüfszenario passt zu diesem Dokument.")
                                               : Esc(report.scenario));
    html += QStringLiteral("<tr><th>Prüfzeitpunkt</th><td>%1</td></tr>\n")
                .arg(Esc(GermanDateTime(report.timestamp)));
    html += QStringLiteral(
                "<tr><th>Befunde</th><td>%1 Fehler, %2 Warnungen, %3 Informationen</td></tr>\n</table>\n")
                .arg(report.Count(QStringLiteral("error")))
                .arg(report.Count(QStringLiteral("warning")))
                .arg(report.Count(QStringLiteral("information")));
    if (!report.checks.isEmpty()) {
        html += QStringLiteral("<h2>Angewandte Prüfungen</h2>\n<ul>\n");
        for (const auto& check : report.checks) {
            html += QStringLiteral("<li>%1</li>\n").arg(Esc(check));
        }
        html += QStringLiteral("</ul>\n");
    }
    html += QStringLiteral("<h2>Befunde</h2>\n");
    if (report.findings.isEmpty()) {
        html += QStringLiteral("<p>Keine Befunde.</p>\n");
    } else {
        html += QStringLiteral("<p class=\"hint\">Ein Klick auf einen Befund zeigt das Feld in der "
                               "HTML-Ansicht der Rechnung.</p>\n<table>\n"
                               "<tr><th>Regel</th><th>Schweregrad</th><th>Ort</th><th>Meldung</th></tr>\n");
        for (int i = 0; i < report.findings.size(); ++i) {
            const ReportFinding& f = report.findings[i];
            QString level = LevelName(f.CountedLevel());
            if (!f.effectiveLevel.isEmpty() && LevelName(f.effectiveLevel) != LevelName(f.level)) {
                level += QStringLiteral(" (Regel: %1)").arg(LevelName(f.level));
            }
            QString place;
            if (!f.xpath.isEmpty()) {
                place = context.readablePlace ? context.readablePlace(f) : QString();
                if (place.isEmpty()) {
                    place = f.xpath;
                }
            } else if (f.line > 0) {
                place = QStringLiteral("Zeile %1, Spalte %2").arg(f.line).arg(f.column);
            }
            place = Esc(place);
            if (!f.value.isEmpty()) {
                // As written: the rendering may round or format it.
                place += QStringLiteral("<br><span class=\"value\">Wert in der Rechnung: %1</span>")
                             .arg(Esc(f.value));
            }
            html +=
                QStringLiteral("<tr class=\"finding\" data-index=\"%1\" title=\"%2\" "
                               "onclick=\"location.href='https://befund.belegwart.invalid/%1'\">"
                               "<td>%3</td><td class=\"level-%4\">%5</td><td class=\"place\">%6</td>"
                               "<td>%7</td></tr>\n")
                    .arg(i)
                    .arg(Esc(f.xpath), Esc(f.code), Esc(f.CountedLevel()), Esc(level), place, Esc(f.text));
        }
        html += QStringLiteral("</table>\n");
    }
    html += QStringLiteral("</body></html>\n");
    return html;
}

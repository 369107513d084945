#pragma once
// The window's report page ("Prüfprotokoll"), built from the validator's XML report: the verdict,
// what to do next, the rule set used and why, the findings. The page's own words are German;
// the findings' texts stay as the rules wrote them.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

struct ReportFinding {
    QString code;
    QString level;          // the rule's own level
    QString effectiveLevel; // the level the scenario gives it, when the report says so
    QString xpath;
    QString text;
    QString value; // the field's value as the invoice writes it; empty: none or not looked up
    int line = 0;  // of a syntax finding (0: none)
    int column = 0;

    // What counts: the effective level where the report carries one.
    QString CountedLevel() const { return effectiveLevel.isEmpty() ? level : effectiveLevel; }
};

struct ReportData {
    bool readable = false; // a report with an assessment
    bool accepted = false;
    QString scenario; // empty: no scenario matched
    QStringList checks;
    QString timestamp;
    QString documentReference;
    QList<ReportFinding> findings;

    int Count(const QString& level) const;
};

struct ReportPageContext {
    QString fileName;
    QString invoiceNumber;
    QString ruleSetLine;
    QString ruleSetDisagreement;
    QStringList verdictLines;   // both verdicts of a ZUGFeRD/Factur-X invoice, an old version's note
    QStringList verdictDetails; // the profile's findings under them
    // Set when no check was possible: the verdict reads "Prüfung nicht möglich: " and this.
    QString impossible;
    // Why the verdict is what it is, at the top of the page (one paragraph each).
    QStringList reasons;
    // Readable place of a finding; empty: the raw XPath is shown.
    std::function<QString(const ReportFinding&)> readablePlace;
};

ReportData ReadReport(const QByteArray& xml);
QString ReportPageHtml(const ReportData& report, const ReportPageContext& context);
// "13.12.2026, 13:22 Uhr" in local time; the text unchanged when it is no ISO date and time.
QString GermanDateTime(const QString& isoTimestamp);
// What to do next, per verdict.
QString NextStepLine(const ReportData& report);
// "Fehler", "Warnung", "Information".
QString LevelName(const QString& level);
// The invoice number (BT-1) of a UBL or CII invoice file; empty when there is none.
QString InvoiceNumberOf(const QString& invoiceFile);

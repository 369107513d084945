#pragma once
// The window's report page ("Prüfprotokoll"): the bottom line the core decided and what to do
// about it first, then the verdicts by the invoice's own standard and by the XRechnung rules,
// the rule set used and why, and the findings of the validator's XML report. The page's own
// words are German; the findings' texts stay as the rules wrote them.

#include "core/workflow/BottomLine.h"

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
    QString textDe; // the rule's German text; empty when the original is German already
    QString value;  // the field's value as the invoice writes it; empty: none or not looked up
    int line = 0;   // of a syntax finding (0: none)
    int column = 0;
    QString place; // the readable place made with the invoice (line identifier); empty: not made
    // The business term and invoice line of that place (also for a schema error placed by line).
    QString term;
    int invoiceLine = 0;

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

// A finding of the own standard under its verdict; the raw place, when there is a readable one
// in the text, goes under it, smaller.
struct VerdictDetail {
    QString text;
    QString rawPlace;
};

struct ReportPageContext {
    belegwart::workflow::BottomLine bottom;
    // False when the tools gave no verdict or the run stopped before one: the page then holds
    // the bottom line and the notes only.
    bool verdictGiven = true;
    QString fileName;
    QString invoiceNumber;
    QStringList notes;                   // what the file is and what of it was checked
    QString ownVerdictLine;              // by the invoice's own standard; empty: it has none
    QList<VerdictDetail> verdictDetails; // the own standard's findings under it
    QString xrechnungLine;               // the XRechnung rules' verdict, for public-sector receivers
    QString xrechnungReason;             // why that verdict ("Grund: …")
    QString ruleSetLine;
    QString versionNote; // an XRechnung version without installed rules
    QString ruleSetDisagreement;
    // Why the invoice has no rendering, when it has none; empty: both rendered (or not yet known).
    QString renderingNote;
    // Readable place of a finding; empty: the raw XPath is shown.
    std::function<QString(const ReportFinding&)> readablePlace;
};

ReportData ReadReport(const QByteArray& xml);
QString ReportPageHtml(const ReportData& report, const ReportPageContext& context);
// "13.12.2026, 13:22 Uhr" in local time; the text unchanged when it is no ISO date and time.
QString GermanDateTime(const QString& isoTimestamp);
// "Fehler", "Warnung", "Information".
QString LevelName(const QString& level);
// The invoice number (BT-1) of a UBL or CII invoice file; empty when there is none.
QString InvoiceNumberOf(const QString& invoiceFile);

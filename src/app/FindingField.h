#pragma once
// From a finding of the report page to the field in the HTML rendering: the visualisation marks
// each field with title="BT-…" (or "BG-…"); within invoice lines the line's position, taken
// from the finding's XPath, picks the line.

#include "app/ReportPage.h"

#include <QString>
#include <QStringList>
#include <QWebEnginePage>

struct FieldTarget {
    QStringList terms; // "BT-131", …, the likeliest first; empty: the finding names no field
    int line = 0;      // position of the invoice line (1 = first); 0: not in a line
};

// term: the finding's business term where known; then every "BT-…"/"BG-…" its text names.
FieldTarget FieldTargetOf(const ReportFinding& finding, const QString& term = {});

// A script for the HTML rendering: shows the part of the page that holds the first of the terms
// it finds, scrolls to it and marks it; its result is that term, or "" when none was found.
QString HighlightScript(const FieldTarget& target);

// The report page's browser page: a click on a finding (https://befund.belegwart.invalid/N) is
// reported, not followed.
extern const char* const FindingHost;
class ReportWebPage : public QWebEnginePage {
    Q_OBJECT
public:
    using QWebEnginePage::QWebEnginePage;

signals:
    void findingClicked(int index);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
};

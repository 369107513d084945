/*
 * Links report findings with the HTML rendering. FieldTargetOf collects candidate business terms
 * and the invoice-line position. HighlightScript turns them into a self-contained script for the
 * rendering's page. ReportWebPage turns clicks on the report page's finding links into
 * findingClicked signals instead of navigations.
 */
#include "app/FindingField.h"

#include <QRegularExpression>
#include <QUrl>

const char* const FindingHost = "befund.belegwart.invalid";

FieldTarget FieldTargetOf(const ReportFinding& finding, const QString& term) {
    FieldTarget target;
    if (!term.isEmpty()) {
        target.terms << term;
    }
    static const QRegularExpression named(QStringLiteral("\\b(B[TG]-\\d+)\\b"));
    for (auto it = named.globalMatch(finding.text); it.hasNext();) {
        const QString found = it.next().captured(1);
        // Duplicates are dropped and first-seen order is kept, so the term passed in is tried
        // before any named in the text, and each term only once.
        if (!target.terms.contains(found)) {
            target.terms << found;
        }
    }
    // The outermost invoice line: "*:InvoiceLine[namespace-uri()='…'][2]", "Q{…}InvoiceLine[2]",
    // "cac:InvoiceLine[2]".
    static const QRegularExpression line(
        QStringLiteral("(?:InvoiceLine|CreditNoteLine|IncludedSupplyChainTradeLineItem)(?:\\[namespace-uri\\("
                       "\\)='[^']*'\\])?\\[(\\d+)\\]"));
    const auto match = line.match(finding.xpath);
    if (match.hasMatch()) {
        target.line = match.captured(1).toInt();
    }
    return target;
}

namespace {

// ['BT-131', 'BG-25'] for the script; a term is letters, digits and "-", nothing else gets in.
QString TermList(const QStringList& terms) {
    // Every character other than letters, digits and hyphens is removed before quoting, so no term
    // can end its string literal early. For example, "BT-1'x" becomes 'BT-1x'.
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9-]"));
    QStringList quoted;
    for (const QString& term : terms) {
        quoted << QLatin1Char('\'') + QString(term).remove(unsafe) + QLatin1Char('\'');
    }
    return QLatin1Char('[') + quoted.join(QStringLiteral(", ")) + QLatin1Char(']');
}

} // namespace

// %1 gets the array from TermList and %2 the line position. When the page has fewer BT-126 heads
// than the position, the whole document is searched. A hidden part is opened through its menu
// button, or else by swapping its classes.
QString HighlightScript(const FieldTarget& target) {
    // The line's block starts with its title "BT-126" (Position …); the page's parts
    // (Übersicht, Details, …) are shown with the rendering's own tab buttons.
    return QStringLiteral(R"JS((function (terms, line) {
  var scope = document;
  if (line > 0) {
    var heads = document.querySelectorAll('[title="BT-126"]');
    if (heads.length >= line) {
      scope = heads[line - 1].closest('.boxtabelle') || heads[line - 1].parentNode;
    }
  }
  // The last mark and note go first, also when this field is not found.
  document.querySelectorAll('.belegwart-markiert').forEach(function (e) {
    e.classList.remove('belegwart-markiert');
    e.style.outline = '';
    e.style.background = '';
  });
  var oldNote = document.getElementById('belegwart-hinweis');
  if (oldNote) { oldNote.remove(); }
  var field = null, term = '';
  for (var i = 0; i < terms.length && !field; ++i) {
    term = terms[i];
    field = scope.querySelector('[title="' + term + '"]');
  }
  if (!field) {
    // Said in the page itself, where the user looks.
    var note = document.createElement('div');
    note.id = 'belegwart-hinweis';
    note.textContent = 'Das Feld ' + terms.join(', ') + (line > 0 ? ' in Rechnungsposition ' + line : '') +
        ' ist in dieser Darstellung der Rechnung nicht enthalten.';
    note.style.cssText = 'position: sticky; top: 0; z-index: 1000; padding: 8px 12px; margin: 0 0 8px 0;' +
        ' background: #fff3bf; border: 2px solid #d9480f; font-weight: bold;';
    document.body.insertBefore(note, document.body.firstChild);
    window.scrollTo(0, 0);
    return '';
  }
  var part = field.closest('.divHide, .divShow');
  if (part && part.classList.contains('divHide')) {
    var button = document.getElementById('menue' + part.id.charAt(0).toUpperCase() + part.id.slice(1));
    if (button) { button.click(); }
    if (part.classList.contains('divHide')) { part.classList.remove('divHide'); part.classList.add('divShow'); }
  }
  // Inline style: a page's Content-Security-Policy may refuse style elements.
  field.classList.add('belegwart-markiert');
  field.style.outline = '3px solid #d9480f';
  field.style.background = '#fff3bf';
  field.scrollIntoView({block: 'center'});
  return term;
})(%1, %2))JS")
        .arg(TermList(target.terms))
        .arg(target.line);
}

bool ReportWebPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
    // A name under ".invalid" never resolves; the engine hands such a navigation here first,
    // which it does not for a scheme of our own.
    if (url.host() == QLatin1String(FindingHost)) {
        bool ok = false;
        // The path's first character is the slash: "/7" gives finding 7. A path that is not a
        // number is still refused, but without a signal.
        const int index = url.path().mid(1).toInt(&ok);
        if (ok) {
            emit findingClicked(index);
        }
        return false;
    }
    return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
}

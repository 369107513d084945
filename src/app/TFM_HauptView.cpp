// The form as the view of the test run and of the check control: the Info log, the browsers,
// the progress, the file dialog, the version choice, the findings and the status bar.

#include "app/BrowserPages.h"
#include "app/CheckControl.h"
#include "app/FindingField.h"
#include "app/PdfViewerPane.h"
#include "app/QtText.h"
#include "app/RecentFiles.h"
#include "app/TFM_Haupt.h"
#include "app/WelcomePage.h"
#include "core/report/ReadablePlace.h"
#include "core/runner/RunnerChoice.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QWebEngineView>

namespace {

using namespace belegwart;
using belegwart::app::Q;
using belegwart::app::S;

// "E-Rechnung (*.xml)|*.xml|ZugFred-PDF (*.pdf)|*.pdf" -> "E-Rechnung (*.xml);;ZugFred-PDF (*.pdf)",
// after a first entry with both, which the dialog selects: a user need not know which kind of
// file the invoice is before seeing it.
QString QtFileFilter(const std::string& filter) {
    // Splits on '|' and keeps the even-indexed parts, whose text already names the pattern in
    // parentheses. The bound i + 1 < size drops a trailing part that has no pattern; for example,
    // four parts give entries 0 and 2 after the combined first entry.
    const QStringList parts = Q(filter).split(QLatin1Char('|'));
    QStringList entries{QStringLiteral("E-Rechnung oder ZUGFeRD-PDF (*.xml *.pdf)")};
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        entries << parts[i];
    }
    return entries.join(QStringLiteral(";;"));
}

} // namespace

void TFM_Haupt::ClearInfoLog() {
    Memo3->clear();
}

// CRLF is replaced before lone CR. In the other order, each CRLF would become two line breaks.
void TFM_Haupt::AppendInfoLog(const std::string& entry) {
    QString text = Q(entry);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    Memo3->appendPlainText(text);
}

// m_infoLogWanted overrides a false visible.
void TFM_Haupt::SetInfoTabVisible(bool visible) {
    // Once asked for through the menu, the log stays offered.
    PageControl1->setTabVisible(PageControl1->indexOf(TabSheet4), visible || m_infoLogWanted);
}

void TFM_Haupt::SelectFirstTab() {
    PageControl1->setCurrentIndex(0);
}

// An index for which BrowserAt returns no browser is ignored.
void TFM_Haupt::Navigate(int browserIndex, const std::string& url) {
    if (QWebEngineView* browser = BrowserAt(browserIndex)) {
        BrowserPages::Show(browser, QUrl(Q(url)));
    }
}

// Below 50 the label says checking, from 50 to 79 HTML, and from 80 up PDF; for example, 50 gives
// step 2 of 3.
void TFM_Haupt::SetProgressPosition(int position) {
    ProgressBar1->setValue(position);
    // The run sets 5 before validation, 50 before the HTML and 80 before the PDF rendering.
    const QString step = position < 50   ? QStringLiteral("Prüfe …")
                         : position < 80 ? QStringLiteral("Erzeuge HTML …")
                                         : QStringLiteral("Erzeuge PDF …");
    ProgressBar1->setFormat(step);
    // The status bar says which of the three stages runs and what it does.
    const QString stage =
        position < 50   ? QStringLiteral("Schritt 1 von 3: Die Rechnung wird nach den Regeln geprüft …")
        : position < 80 ? QStringLiteral("Schritt 2 von 3: Die HTML-Ansicht der Rechnung wird erzeugt …")
                        : QStringLiteral("Schritt 3 von 3: Die PDF-Ansicht der Rechnung wird erzeugt …");
    // The check control's engine note, when not empty, follows the stage text after two spaces.
    const QString& engineNote = m_checks->EngineNote();
    statusBar()->showMessage(engineNote.isEmpty() ? stage : stage + QStringLiteral("  ") + engineNote);
}

void TFM_Haupt::SetProgressVisible(bool visible) {
    ProgressBar1->setVisible(visible);
}

void TFM_Haupt::ProcessPendingEvents() {
    QCoreApplication::processEvents();
}

// QApplication keeps a stack of override cursors. m_busy makes sure only a change of state pushes
// or pops, so repeated calls with the same value leave the stack as it is.
void TFM_Haupt::SetBusyCursor(bool busy) {
    if (busy && !m_busy) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        setCursor(Qt::WaitCursor);
    } else if (!busy && m_busy) {
        QApplication::restoreOverrideCursor();
        unsetCursor();
    }
    m_busy = busy;
}

// The second argument is unused. A cancelled or empty choice gives nullopt, anything else the
// absolute path.
std::optional<std::string> TFM_Haupt::ChooseInvoiceFile(const std::string& filter, const std::string&) {
    // The dialog opens in the folder of the last checked file, with an empty name field.
    const auto chosen = m_hooks.chooseFile(this, QtFileFilter(filter), m_recent->LastFolder());
    if (!chosen || chosen->isEmpty()) {
        return std::nullopt;
    }
    return S(QFileInfo(*chosen).absoluteFilePath());
}

void TFM_Haupt::LoadPdf(const std::string& file) {
    dxPDFViewer1->LoadFromFile(Q(file));
}

// checkedId is -1 when no button is checked, and max turns that into index 0.
int TFM_Haupt::VersionIndex() const {
    return std::max(0, rbVersionButtons->checkedId());
}

// An index without a button leaves the choice as it is.
void TFM_Haupt::SetVersionIndex(int index) {
    if (auto* button = rbVersionButtons->button(index)) {
        button->setChecked(true);
    }
}

// Only combo index 1 gives XRechnung. Every other index, including -1 for no selection, gives
// OwnStandard.
workflow::DecisiveRules TFM_Haupt::Decisive() const {
    return cbDecisive->currentIndex() == 1 ? workflow::DecisiveRules::XRechnung
                                           : workflow::DecisiveRules::OwnStandard;
}

void TFM_Haupt::SetDecisive(workflow::DecisiveRules decisive) {
    cbDecisive->setCurrentIndex(decisive == workflow::DecisiveRules::XRechnung ? 1 : 0);
}

std::vector<std::pair<QString, QString>> TFM_Haupt::BusinessTermList() {
    std::vector<std::pair<QString, QString>> terms;
    for (const auto& [term, name] : Terms().Names()) {
        terms.emplace_back(Q(term), Q(name));
    }
    // "BG-2" before "BG-10", groups before terms.
    std::sort(terms.begin(), terms.end(), [](const auto& a, const auto& b) {
        const auto number = [](const QString& t) { return t.mid(3).toInt(); };
        return a.first.left(2) != b.first.left(2) ? a.first.left(2) < b.first.left(2)
                                                  : number(a.first) < number(b.first);
    });
    return terms;
}

// The table is loaded on first use and kept in m_terms; later calls return the same object.
const report::BusinessTerms& TFM_Haupt::Terms() {
    if (!m_terms) {
        // The test run renders with "visualization30x" for both versions; the table lies there.
        m_terms = report::BusinessTerms::Load(std::filesystem::path(m_layout.DistributionBasePath) /
                                              "visualization30x" / report::BusinessTermsFileName);
    }
    return *m_terms;
}

// An index out of range does nothing. The finding's own term is used, or else the term derived
// from its XPath and text; a target line of 0 falls back to the finding's invoice line. Without a
// named field, FindingShown(false) comes at once. Otherwise the HTML tab is shown and the result
// arrives later.
void TFM_Haupt::ShowFinding(int index) {
    const ReportData& report = m_checks->Report();
    if (index < 0 || index >= report.findings.size()) {
        return;
    }
    const ReportFinding& finding = report.findings[index];
    // The place made with the invoice knows more (a schema error's field by its line).
    FieldTarget target = FieldTargetOf(
        finding, !finding.term.isEmpty()
                     ? finding.term
                     : Q(report::MakeReadablePlace(S(finding.xpath), S(finding.text), Terms()).term));
    if (target.line == 0) {
        target.line = finding.invoiceLine;
    }
    // F1 then opens the field description at this finding's field.
    m_findingTerm = target.terms.isEmpty() ? QString() : target.terms.front();
    if (target.terms.isEmpty()) {
        statusBar()->showMessage(QStringLiteral("Dieser Befund nennt kein Feld der Rechnung."));
        emit FindingShown(false);
        return;
    }
    PageControl1->setCurrentWidget(TabSheet2);
    const QString inLine =
        target.line > 0 ? QStringLiteral(" in Rechnungsposition %1").arg(target.line) : QString();
    const QString named = target.terms.join(QStringLiteral(", "));
    // runJavaScript returns at once, and the callback gets the script's result later, where an
    // empty string means no field was marked. inLine and named are captured by value because this
    // method has long returned by then.
    EdgeBrowser2->page()->runJavaScript(
        HighlightScript(target), [this, inLine, named](const QVariant& found) {
            const QString term = found.toString();
            if (!term.isEmpty()) {
                statusBar()->showMessage(QStringLiteral("Feld %1%2 markiert.").arg(term, inLine));
            } else {
                statusBar()->showMessage(
                    QStringLiteral("Das Feld %1%2 wurde in der HTML-Ansicht der Rechnung nicht gefunden.")
                        .arg(named, inLine));
            }
            emit FindingShown(!term.isEmpty());
        });
}

void TFM_Haupt::StartToolEngine() {
    runner::RunnerChoiceSettings settings;
    settings.distributionBase = m_layout.DistributionBasePath;
    settings.javaRuntimePath = m_layout.JavaRuntimeEnvironmentPath;
    // Here the check control, not the form, starts the engine and keeps its note.
    m_checks->StartEngine(settings, m_hooks.chooseRunner);
}

void TFM_Haupt::UpdateTitle() {
    // An empty verdict word from the check control means no check result, so the base title
    // stands.
    const QString verdict = m_checks->VerdictWord();
    setWindowTitle(verdict.isEmpty() ? m_baseTitle
                                     : QStringLiteral("%1 – %2 – Belegwart")
                                           .arg(QFileInfo(m_checks->CheckedFile()).fileName(), verdict));
}

// What the check control asks of the form.

CheckForm::Pages TFM_Haupt::SavePages() const {
    // Gathers the visible state the check control keeps for a cancel: the log, the Info tab, the
    // version, the PDF file and note, and the three browser URLs.
    Pages pages;
    pages.infoLog = Memo3->toPlainText();
    pages.infoTabVisible = PageControl1->isTabVisible(PageControl1->indexOf(TabSheet4));
    pages.versionIndex = VersionIndex();
    pages.pdfFile = dxPDFViewer1->FileName();
    pages.pdfNote = dxPDFViewer1->Note();
    for (int i = 0; i < 3; ++i) {
        pages.urls[static_cast<std::size_t>(i)] = BrowserAt(i + 1)->url();
    }
    return pages;
}

// A PDF that no longer loads is replaced by a note naming its file, and a saved empty PDF file
// brings the saved note back. The browsers follow the same rule as RestorePrevious: local files
// without fragment, the welcome page, or about:blank.
void TFM_Haupt::RestorePages(const Pages& pages) {
    Memo3->setPlainText(pages.infoLog);
    SetInfoTabVisible(pages.infoTabVisible);
    SetVersionIndex(pages.versionIndex);
    if (!pages.pdfFile.isEmpty() && pages.pdfFile != dxPDFViewer1->FileName()) {
        try {
            dxPDFViewer1->LoadFromFile(pages.pdfFile);
        } catch (const std::exception&) {
            dxPDFViewer1->ShowNote(QStringLiteral("„%1“ kann nicht mehr gelesen werden.")
                                       .arg(QFileInfo(pages.pdfFile).fileName()));
        }
    } else if (pages.pdfFile.isEmpty()) {
        dxPDFViewer1->ShowNote(pages.pdfNote);
    }
    for (int i = 0; i < 3; ++i) {
        const QUrl& url = pages.urls[static_cast<std::size_t>(i)];
        if (url.isLocalFile()) {
            Navigate(i + 1, S(url.adjusted(QUrl::RemoveFragment).toString(QUrl::FullyEncoded)));
        } else if (i == 0) {
            EdgeBrowser1->setHtml(WelcomePageHtml(), QUrl(QStringLiteral("about:blank")));
        } else {
            Navigate(i + 1, "about:blank");
        }
    }
}

void TFM_Haupt::ShowOriginalNote(const QString& text) {
    dxPDFViewer1->ShowNote(text);
}

void TFM_Haupt::ShowStatus(const QString& text, int timeoutMs) {
    // An empty text clears the bar rather than showing an empty message.
    if (text.isEmpty()) {
        statusBar()->clearMessage();
    } else {
        statusBar()->showMessage(text, timeoutMs);
    }
}

// Offering always re-enables the button, undoing DisableCancel; withdrawing only hides it.
void TFM_Haupt::OfferCancel(bool offered) {
    if (offered) {
        ButtonCancel->setEnabled(true);
    }
    ButtonCancel->setVisible(offered);
}

void TFM_Haupt::DisableCancel() {
    ButtonCancel->setEnabled(false);
}

void TFM_Haupt::ShowVerdict() {
    UpdateTitle();
}

void TFM_Haupt::FileChecked(const QString& file) {
    AddRecentFile(file);
}

void TFM_Haupt::ShowCheckError(const QString& text) {
    m_hooks.showError(this, text);
}

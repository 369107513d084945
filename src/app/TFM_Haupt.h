#pragma once
// The main window: the version choice, the test command or the installation command, and five
// pages (validation report, HTML rendering, PDF rendering, the original PDF, the Info log).
// The test run itself is belegwart::workflow::InvoiceTestRun; the window is its view.

#include "app/CheckControl.h"
#include "app/ReportPage.h"
#include "app/WindowHooks.h"
#include "core/platform/PrivateFolder.h"
#include "core/report/BusinessTerms.h"
#include "core/runner/RunnerChoice.h"
#include "core/text/StringList.h"
#include "core/workflow/FolderLayout.h"
#include "core/workflow/InvoiceTestRun.h"

#include <QMainWindow>

#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <string>

class BrowserPages;
class FileDrop;
class MainMenu;
class PdfViewerPane;
class RecentFiles;
class QAction;
class QActionGroup;
class QButtonGroup;
class QComboBox;
class QGroupBox;
class QDialog;
class QLabel;
class QMenu;
class QSettings;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTextBrowser;
class QToolButton;
class QWebEngineView;

class TFM_Haupt : public QMainWindow, public CheckForm {
    Q_OBJECT
public:
    // executablePath: where the program folder is taken from; empty means the running program.
    explicit TFM_Haupt(const QString& executablePath = {}, WindowHooks hooks = WindowHooks::Defaults(),
                       QWidget* parent = nullptr);
    ~TFM_Haupt() override;

    // Handlers. FormCreate with a null sender composes the paths and tests the tools anew but
    // creates nothing.
    void FormCreate(QObject* Sender);
    void FormShow(QObject* Sender);
    void FormDestroy(QObject* Sender);
    void Action_XRechnung_tstExecute(QObject* Sender);
    void Action_InstallExecute(QObject* Sender);
    void Image1Click(QObject* Sender);
    void Button1Click(QObject* Sender);
    void Button2Click(QObject* Sender);
    // The field description, at the given field ("BT-131") as after a click on its finding.
    void ShowFieldDescription(const QString& term);
    void Button3Click(QObject* Sender);
    // "Bericht speichern": the report page as a PDF (with text) or as HTML.
    void SaveReportClick();

    WindowHooks& Hooks() { return m_hooks; }
    // The result of the last finished test run (also after an error ended it).
    const belegwart::workflow::InvoiceTestRunResult& LastRunResult() const { return m_checks->LastResult(); }
    // The report page's contents of the last check (empty before the first one).
    const ReportData& LastReport() const { return m_checks->Report(); }

    // Checks one file: the window is reset as at the start of the test command, then the check
    // runs off the GUI thread. While a check is under way a further start only beeps.
    void StartCheck(const QString& file) { m_checks->Start(file); }
    // Also while a check waits for the engine.
    bool CheckRunning() const { return m_checks->Running(); }
    // True while a check waits for the engine to be ready.
    bool WaitingForEngine() const { return m_checks->WaitingForEngine(); }
    // Ends the running check's tools; the previous result is shown again.
    void CancelCheck() { m_checks->Cancel(); }
    // The last checked files, newest first (at most ten).
    QStringList RecentFiles() const;
    void AddRecentFile(const QString& file);
    // Writes place, size, version choice and "Maßgeblich" to the settings (the recent files are written as
    // they change).
    void SaveSettings();
    // F5: the shown file (else the last one checked) once more.
    void CheckAgain();
    // "Ansicht → Protokoll": the Info log, from then on offered after every check.
    void ShowInfoLog();
    // A click on finding number index of the report page: the HTML page with the field marked,
    // or a line in the status bar when there is no such field.
    void ShowFinding(int index);
    // The runner for every tool run of later checks; empty: GetXRechnungValidationHelperJava.
    // Starts the resident tool engine on a thread of its own. A check asked for meanwhile waits
    // for it; when it does not start, the checks use the script runner. The Info log of each
    // check says which one runs.
    void StartToolEngine();
    // Which runner the checks take and why; empty while the engine is still starting.
    const std::string& RunnerNote() const { return m_checks->RunnerNote(); }
    void SetRunnerFactory(belegwart::workflow::InvoiceTestRun::RunnerFactory factory) {
        m_checks->SetRunnerFactory(std::move(factory));
    }
    const belegwart::workflow::FolderLayout& Layout() const { return m_layout; }
    // Below this height of the window's client area the controls above the pages close up.
    static constexpr int CompactBelowHeight = 720;
    // True while they are closed up.
    bool Compact() const;
    // The executable path the layout is composed from.
    const QString& ExecutablePath() const { return m_executablePath; }

    // Controls, named as in the form description.
    QWidget* Panel1;
    QLabel* Image1;
    QGroupBox* rbVersion;
    QButtonGroup* rbVersionButtons;
    QLabel* DecisiveLabel; // "Maßgeblich:"
    QComboBox* cbDecisive; // which verdict makes the bottom line: 0 own standard, 1 XRechnung rules
    QPushButton* Button1;
    QToolButton* SpeedButton1;
    QToolButton* SpeedButton2;
    QProgressBar* ProgressBar1;
    QPushButton* ButtonCancel;     // "Abbrechen", shown during a check
    QPushButton* ButtonSaveReport; // "Bericht speichern"
    QMenu* RecentMenu;             // the last ten files, on SpeedButton1's drop-down
    MainMenu* Menu;                // the menu bar with its shortcuts
    QTabWidget* PageControl1;
    QWidget* TabSheet1;
    QWidget* TabSheet2;
    QWidget* TabSheet3;
    QWidget* TabSheet4;
    QWidget* TabSheet5;
    QWidget* Panel2;
    QWidget* Panel3;
    QWidget* Panel4;
    QPushButton* Button2;
    QPushButton* Button3;
    QPushButton* Button5;
    QPushButton* Button6;
    QPlainTextEdit* Memo1;
    QPlainTextEdit* Memo3;
    PdfViewerPane* dxPDFViewer1;
    QAction* Action_XRechnung_tst;
    QAction* Action_HTMLView;
    QAction* Action_Install;

    // Created by FormCreate; owned by the window.
    QWebEngineView* EdgeBrowser1 = nullptr;
    QWebEngineView* EdgeBrowser2 = nullptr;
    QWebEngineView* EdgeBrowser3 = nullptr;

    // The folder layout (public as in the form's fields).
    const std::string& DistributionBasePath() const { return m_layout.DistributionBasePath; }

    // IInvoiceTestRunView
    void ClearInfoLog() override;
    void AppendInfoLog(const std::string& entry) override;
    void SetInfoTabVisible(bool visible) override;
    void SelectFirstTab() override;
    void Navigate(int browserIndex, const std::string& url) override;
    void SetProgressPosition(int position) override;
    void SetProgressVisible(bool visible) override;
    void ProcessPendingEvents() override;
    void SetBusyCursor(bool busy) override;
    std::optional<std::string> ChooseInvoiceFile(const std::string& filter,
                                                 const std::string& initialFileName) override;
    void LoadPdf(const std::string& file) override;
    int VersionIndex() const override;
    void SetVersionIndex(int index) override;

    // CheckForm
    Pages SavePages() const override;
    void RestorePages(const Pages& pages) override;
    void ShowOriginalNote(const QString& text) override;
    void ShowStatus(const QString& text, int timeoutMs = 0) override;
    void OfferCancel(bool offered) override;
    void DisableCancel() override;
    void ShowVerdict() override;
    void FileChecked(const QString& file) override;
    void ShowCheckError(const QString& text) override;
    // The business-term table the installation wrote beside the visualisation sheets (read once).
    const belegwart::report::BusinessTerms& Terms() override;
    belegwart::workflow::DecisiveRules Decisive() const override;
    void SetDecisive(belegwart::workflow::DecisiveRules decisive);

signals:
    // A check has ended (finished, failed or cancelled) and the window shows its outcome.
    void CheckFinished();
    // "Bericht speichern" has written (or failed to write) a PDF.
    void ReportSaved(const QString& file, bool success);
    // ShowFinding has looked for the field (found or not).
    void FindingShown(bool found);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    // Places the controls above the pages and the pages for a client area of this size.
    void ArrangeControls(const QSize& size);
    QWidget* CreateBrowserPage(QWidget* page, QWidget*& panel, QPushButton*& printButton);
    QWebEngineView* BrowserAt(int index) const;
    // The one error display: runs a handler and shows what it throws in a German message box.
    void Guarded(const std::function<void()>& handler);

    void UpdateTitle();
    void LoadSettings();
    // The business terms with their German names, for the built-in field description.
    std::vector<std::pair<QString, QString>> BusinessTermList();
    std::unique_ptr<QSettings> Settings() const;

    QString m_executablePath;
    WindowHooks m_hooks;
    // The window's working files (content pages, extracted invoice); goes with the window.
    std::optional<belegwart::platform::PrivateFolder> m_workFolder;
    belegwart::workflow::FolderLayout m_layout;
    BrowserPages* m_browsers = nullptr; // owned by the window
    std::unique_ptr<FileDrop> m_drop;
    bool m_shownOnce = false;
    bool m_busy = false;
    QString m_baseTitle;
    bool m_infoLogWanted = false;
    ::RecentFiles* m_recent = nullptr;        // owned by the window
    QDialog* m_fieldDescription = nullptr;    // owned by the window
    QString m_findingTerm;                    // the field of the finding clicked last ("BT-131")
    QTextBrowser* m_welcomeStandIn = nullptr; // until the report browser has drawn its first page
    std::optional<belegwart::report::BusinessTerms> m_terms;
    // Last: it goes first, while the form it talks to is whole.
    std::unique_ptr<CheckControl> m_checks;
};

// The program's one window.
extern TFM_Haupt* FM_Haupt;

/*
 * Builds and runs the main window: a header panel with the logo, the rule-set and decisive choices
 * and the command buttons, and five tabs for the report, the two renderings, the original PDF and
 * the tool log. The constructor creates the check controller and the browser factory first, then
 * the controls. It then applies stored settings, runs FormCreate to locate the tools and create
 * the browsers, and finally loads the recent-file list. User commands run through Guarded, so an
 * exception becomes an error dialog. FM_Haupt points at the most recently constructed window until
 * that window is destroyed.
 */
#include "app/TFM_Haupt.h"

#include "app/BrowserPages.h"
#include "app/FieldDescription.h"
#include "app/FileDrop.h"
#include "app/Logo.h"
#include "app/MainMenu.h"
#include "app/PdfViewerPane.h"
#include "app/QtText.h"
#include "app/RecentFiles.h"
#include "app/ReportPage.h"
#include "app/ReportSaving.h"
#include "app/WelcomePage.h"
#include "core/Error.h"
#include "core/platform/Files.h"
#include "core/workflow/InstallScript.h"
#include "core/workflow/InstalledRules.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSettings>
#include <QStackedLayout>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <algorithm>
#include <filesystem>

// Set by each constructor and cleared only by the destructor of the window it still points to.
TFM_Haupt* FM_Haupt = nullptr;

namespace {

using namespace belegwart;

// Relative to the program's folder, as Button2Click joins it.
const char* const FieldDescriptionDocument = "doku/Uebersichtslisten-Eingabefelder-OZG-RE.pdf";
// A bare name, so it resolves against the current working directory, not the program folder.
const char* const AttachmentProbePdf = "Rechnung118139.pdf";
// SaveSettings writes all three keys; the decisive choice is also written at each change of the
// combo box.
const char* const SettingsGeometry = "Fenster/Geometrie";
const char* const SettingsVersion = "Pruefung/Version";
const char* const SettingsDecisive = "Pruefung/Massgeblich";
const char* const DecisiveXRechnung = "xrechnung";
const char* const DecisiveOwnStandard = "eigener-standard";

// Stored as a word rather than an index, and read back by the constructor.
QString DecisiveSetting(workflow::DecisiveRules decisive) {
    return QLatin1String(decisive == workflow::DecisiveRules::XRechnung ? DecisiveXRechnung
                                                                        : DecisiveOwnStandard);
}

using belegwart::app::Q;
using belegwart::app::S;

// Where the installation script is written (the program folder may not be writable).
QString UserDataFolder() {
    // When Qt gives no writable location, a folder under the home directory is used; it is created
    // if missing.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    if (folder.isEmpty()) {
        folder = QDir::home().filePath(QStringLiteral(".local/share/Belegwart"));
    }
    QDir().mkpath(folder);
    return folder;
}

// The button is placed by absolute geometry in its parent; no layout manages it.
QPushButton* PlacedButton(const QString& caption, QWidget* parent, const QRect& place) {
    auto* button = new QPushButton(caption, parent);
    button->setGeometry(place);
    return button;
}

} // namespace

TFM_Haupt::TFM_Haupt(const QString& executablePath, WindowHooks hooks, QWidget* parent)
    : QMainWindow(parent),
      m_executablePath(executablePath.isEmpty() ? QCoreApplication::applicationFilePath() : executablePath),
      m_hooks(std::move(hooks)) {
    FM_Haupt = this;
    m_baseTitle =
        QStringLiteral("Belegwart – E-Rechnungen prüfen · Version %1 · Prüfung nach den KoSIT-Prüfszenarien "
                       "und den amtlichen XRechnung-Regeln")
            .arg(QStringLiteral(BELEGWART_VERSION));
    setWindowTitle(m_baseTitle);
    QFont font;
    font.setFamilies({QStringLiteral("Segoe UI"), QStringLiteral("DejaVu Sans")});
    font.setPointSize(9);
    setFont(font);
    // m_checks and m_browsers must exist before CreateControls and FormCreate, which connect to
    // them and call them.
    m_checks = std::make_unique<CheckControl>(*this, m_layout);
    connect(m_checks.get(), &CheckControl::Finished, this, &TFM_Haupt::CheckFinished);
    m_browsers = new BrowserPages(
        this, m_hooks, [this](const std::function<void()>& handler) { Guarded(handler); },
        [this](const QString& text) { statusBar()->showMessage(text); });
    connect(m_browsers, &BrowserPages::FindingClicked, this, [this](int index) { ShowFinding(index); });
    CreateControls();
    resize(1053, 697);
    // The remembered version choice before FormCreate, so that the tool lines show its folders.
    if (const auto settings = Settings(); settings->contains(QLatin1String(SettingsVersion))) {
        SetVersionIndex(settings->value(QLatin1String(SettingsVersion)).toInt());
    }
    // Any stored value other than "xrechnung", a missing key included, selects the own standard.
    SetDecisive(Settings()->value(QLatin1String(SettingsDecisive)).toString() ==
                        QLatin1String(DecisiveXRechnung)
                    ? workflow::DecisiveRules::XRechnung
                    : workflow::DecisiveRules::OwnStandard);
    // Given this as Sender, FormCreate creates the three browsers; the install command calls it
    // with nullptr only to retest the tools.
    FormCreate(this);
    // Must follow FormCreate: a remembered geometry replaces the place and size FormCreate sets,
    // and it creates m_recent, which RecentFiles and AddRecentFile need.
    LoadSettings();
    // Files dropped anywhere on the window are checked, the browser pages included, which
    // would otherwise open the file themselves.
    m_drop = std::make_unique<FileDrop>(this);
    connect(m_drop.get(), &FileDrop::Dropped, this,
            [this](const QString& file) { Guarded([this, file] { StartCheck(file); }); });
}

TFM_Haupt::~TFM_Haupt() {
    // Any running check is stopped before the settings are written; closeEvent does the same, so
    // the settings are written on close and again on destruction.
    m_checks->Shutdown();
    m_drop.reset();
    SaveSettings();
    FormDestroy(this);
    // Another window may have taken FM_Haupt since, so it is cleared only while it still points
    // here.
    if (FM_Haupt == this) {
        FM_Haupt = nullptr;
    }
}

void TFM_Haupt::CreateControls() {
    auto* client = new QWidget(this);
    setCentralWidget(client);
    // The filter receives the central widget's resizes and lays the controls out again through
    // ArrangeControls.
    client->installEventFilter(this);

    auto* panel = new QFrame(client);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1 = panel;

    Image1 = new QLabel(Panel1);
    Image1->setGeometry(24, 16, 178, 105);
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setScaledContents(true);
    Image1->setPixmap(Logo(QSize(178, 105)));
    Image1->setCursor(Qt::PointingHandCursor);
    Image1->setToolTip(Q(HomePageUrl));
    // A label has no clicked signal, so the logo's click is caught in eventFilter.
    Image1->installEventFilter(this);

    rbVersion = new QGroupBox(QStringLiteral("Zu prüfende E-Rechnungversion"), Panel1);
    rbVersion->setGeometry(208, 35, 193, 86);
    rbVersionButtons = new QButtonGroup(this);
    auto* versionLayout = new QVBoxLayout(rbVersion);
    int id = 0;
    // Button ids are positions in AllRuleSets, so the id to check is what RuleSetIndex gives for a
    // rule set.
    for (const workflow::RuleSet ruleSet : workflow::AllRuleSets) {
        auto* radio = new QRadioButton(QString::fromUtf8(workflow::RuleSetName(ruleSet)), rbVersion);
        rbVersionButtons->addButton(radio, id++);
        versionLayout->addWidget(radio);
    }
    // The newest rule set: the one in force. It decides only for invoices that name no version.
    rbVersionButtons->button(workflow::RuleSetIndex(workflow::NewestRuleSet))->setChecked(true);
    // Only a click is the user's choice; a check sets the buttons to the rule set it used.
    connect(rbVersionButtons, &QButtonGroup::idClicked, this, [this] { m_checks->UserChoseVersion(); });

    // Right under the rule-set choice, which it goes with.
    DecisiveLabel = new QLabel(QStringLiteral("Maßgeblich:"), Panel1);
    DecisiveLabel->setGeometry(212, 126, 76, 22);
    cbDecisive = new QComboBox(Panel1);
    cbDecisive->setGeometry(290, 125, 270, 24);
    cbDecisive->addItems({QStringLiteral("eigener Standard der Rechnung"),
                          QStringLiteral("XRechnung (öffentlicher Auftraggeber)")});
    DecisiveLabel->setBuddy(cbDecisive);
    const QString decisiveTip = QStringLiteral(
        "Welches Urteil das Ergebnis bestimmt: die Regeln des Standards, den die Rechnung selbst "
        "angibt (ZUGFeRD/Factur-X, Peppol, XRechnung), oder für Rechnungen an öffentliche "
        "Auftraggeber die XRechnung-Regeln");
    DecisiveLabel->setToolTip(decisiveTip);
    cbDecisive->setToolTip(decisiveTip);
    // Each change is stored at once and passed to the controller, not only when the window closes.
    connect(cbDecisive, &QComboBox::currentIndexChanged, this, [this] {
        Settings()->setValue(QLatin1String(SettingsDecisive), DecisiveSetting(Decisive()));
        m_checks->DecisiveChanged();
    });

    Button1 = PlacedButton(QStringLiteral("Button1"), Panel1, {416, 32, 75, 25});
    Button1->hide();
    connect(Button1, &QPushButton::clicked, this, [this] { Guarded([this] { Button1Click(Button1); }); });

    Action_XRechnung_tst = new QAction(style()->standardIcon(QStyle::SP_DialogApplyButton),
                                       QStringLiteral("E-Rechnung Prüfer"), this);
    Action_XRechnung_tst->setToolTip(
        QStringLiteral("E-Rechnung (XRechnung-XML oder ZUGFeRD-/Factur-X-PDF) auswählen und prüfen"));
    Action_HTMLView = new QAction(QStringLiteral("Action_HTMLView"), this);
    Action_Install =
        new QAction(style()->standardIcon(QStyle::SP_DriveHDIcon), QStringLiteral("Installation"), this);
    Action_Install->setToolTip(
        QStringLiteral("Die Prüfwerkzeuge in den Ordner \"Distribution\" installieren"));
    connect(Action_XRechnung_tst, &QAction::triggered, this,
            [this] { Guarded([this] { Action_XRechnung_tstExecute(Action_XRechnung_tst); }); });
    connect(Action_Install, &QAction::triggered, this,
            [this] { Guarded([this] { Action_InstallExecute(Action_Install); }); });

    // Makes a large bold tool button that mirrors its action's text, icon and visibility.
    auto speedButton = [this](QAction* action, const QRect& place) {
        auto* button = new QToolButton(Panel1);
        button->setGeometry(place);
        button->setDefaultAction(action);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setIconSize(QSize(32, 32));
        QFont bold = button->font();
        bold.setBold(true);
        button->setFont(bold);
        // The button is shown exactly when its action is.
        connect(action, &QAction::changed, button,
                [button, action] { button->setVisible(action->isVisible()); });
        return button;
    };
    SpeedButton1 = speedButton(Action_XRechnung_tst, {511, 8, 209, 49});
    // The recent-files menu hangs on the check button's arrow; it stays empty until LoadSettings
    // creates the list that fills it.
    RecentMenu = new QMenu(QStringLiteral("Zuletzt geprüft"), this);
    SpeedButton1->setMenu(RecentMenu);
    SpeedButton1->setPopupMode(QToolButton::MenuButtonPopup);
    SpeedButton2 = speedButton(Action_Install, {511, 72, 209, 49});

    ProgressBar1 = new QProgressBar(Panel1);
    ProgressBar1->setGeometry(552, 72, 121, 17);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setTextVisible(true);
    ProgressBar1->setAlignment(Qt::AlignCenter);
    ProgressBar1->hide();
    ButtonCancel = PlacedButton(QStringLiteral("Abbrechen"), Panel1, {552, 94, 121, 25});
    ButtonCancel->setToolTip(
        QStringLiteral("Die laufende Prüfung beenden und das vorige Ergebnis wieder zeigen"));
    ButtonCancel->hide();
    connect(ButtonCancel, &QPushButton::clicked, this, [this] { CancelCheck(); });

    PageControl1 = new QTabWidget(client);
    TabSheet1 = new QWidget;
    TabSheet2 = new QWidget;
    TabSheet3 = new QWidget;
    TabSheet4 = new QWidget;
    TabSheet5 = new QWidget;

    auto* host1 = CreateBrowserPage(TabSheet1, Panel2, Button3);
    Button2 = PlacedButton(QStringLiteral("Feldbeschreibung"), Panel2, {152, 10, 173, 25});
    connect(Button2, &QPushButton::clicked, this, [this] { Guarded([this] { Button2Click(Button2); }); });
    ButtonSaveReport = PlacedButton(QStringLiteral("Bericht speichern"), Panel2, {340, 10, 150, 25});
    ButtonSaveReport->setToolTip(
        QStringLiteral("Den Prüfbericht als PDF-Dokument oder als HTML-Seite speichern"));
    connect(ButtonSaveReport, &QPushButton::clicked, this,
            [this] { Guarded([this] { SaveReportClick(); }); });
    Memo1 = new QPlainTextEdit(host1);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setPlainText(QStringLiteral("\n\nE-Rechnung laden ...."));
    // These casts rely on CreateBrowserPage having given rest a QStackedLayout.
    static_cast<QStackedLayout*>(host1->layout())->addWidget(Memo1);
    m_welcomeStandIn = new QTextBrowser(host1);
    m_welcomeStandIn->setObjectName(QStringLiteral("WelcomeStandIn"));
    m_welcomeStandIn->setHtml(WelcomePageHtml());
    static_cast<QStackedLayout*>(host1->layout())->addWidget(m_welcomeStandIn);
    static_cast<QStackedLayout*>(host1->layout())->setCurrentWidget(m_welcomeStandIn);
    CreateBrowserPage(TabSheet2, Panel3, Button5);
    CreateBrowserPage(TabSheet3, Panel4, Button6);

    dxPDFViewer1 = new PdfViewerPane(TabSheet5);
    dxPDFViewer1->setObjectName(QStringLiteral("dxPDFViewer1"));
    // An attachment opens through the window's hooks, as every other outside contact does.
    dxPDFViewer1->SetAttachmentHooks(
        {[this](const QString& file) {
             m_hooks.openUrl(QUrl::fromLocalFile(file).toString());
             return true;
         },
         [this](const QString& question) { return m_hooks.askQuestion(this, question); },
         [this](const QString& message) { m_hooks.showMessage(this, message); }});
    auto* pdfLayout = new QVBoxLayout(TabSheet5);
    pdfLayout->setContentsMargins(0, 0, 0, 0);
    pdfLayout->addWidget(dxPDFViewer1);

    Memo3 = new QPlainTextEdit(TabSheet4);
    Memo3->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo3->setReadOnly(true);
    Memo3->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo3->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* infoLayout = new QVBoxLayout(TabSheet4);
    infoLayout->setContentsMargins(0, 0, 0, 0);
    // The log's own shorthand, in words.
    auto* legend = new QLabel(
        QStringLiteral("Die ersten Zeilen nennen die Ordner der Prüfwerkzeuge; „-1“ dahinter heißt: ihre "
                       "Schlüsseldatei ist vorhanden, „0“: sie fehlt. „Validate“, „To HTML“ und „To PDF“ "
                       "sind die Ausgaben der Prüfung, der HTML- und der PDF-Darstellung."),
        TabSheet4);
    legend->setObjectName(QStringLiteral("InfoLegend"));
    legend->setWordWrap(true);
    legend->setContentsMargins(6, 4, 6, 4);
    infoLayout->addWidget(legend);
    infoLayout->addWidget(Memo3);

    // Tab indices: 0 report, 1 HTML, 2 PDF, 3 original PDF (TabSheet5), 4 Info (TabSheet4).
    // Button3Click and showTab go by these indices, not by the sheet numbers.
    PageControl1->addTab(TabSheet1, QStringLiteral("Prüfprotokoll"));
    PageControl1->addTab(TabSheet2, QStringLiteral("HTML"));
    PageControl1->addTab(TabSheet3, QStringLiteral("PDF"));
    PageControl1->addTab(TabSheet5, QStringLiteral("Pdf Original"));
    PageControl1->addTab(TabSheet4, QStringLiteral("Info"));
    PageControl1->setCurrentIndex(0);

    // Menu commands run through Guarded like the matching buttons, so an exception gives the same
    // error dialog.
    MainMenu::Commands commands;
    commands.open = [this] { Guarded([this] { Action_XRechnung_tstExecute(Action_XRechnung_tst); }); };
    commands.checkAgain = [this] { Guarded([this] { CheckAgain(); }); };
    commands.print = [this] { Guarded([this] { Button3Click(nullptr); }); };
    commands.saveReport = [this] { Guarded([this] { SaveReportClick(); }); };
    commands.quit = [this] { close(); };
    commands.showTab = [this](int tab) { PageControl1->setCurrentIndex(tab); };
    commands.showLog = [this] { ShowInfoLog(); };
    commands.fieldDescription = [this] { Guarded([this] { Button2Click(Button2); }); };
    commands.about = [this] {
        // What is installed, not an address nobody answers at.
        QString rules;
        // Lists the rule sets installed for the current m_layout, which FormCreate last located.
        for (const auto& line : workflow::InstalledRuleSetLines(m_layout)) {
            rules += QStringLiteral("\n  ") + Q(line);
        }
        m_hooks.showMessage(this,
                            QStringLiteral("Belegwart %1\n\nE-Rechnungen prüfen nach dem Standard, den sie "
                                           "angeben: XRechnung (UBL, CII), ZUGFeRD/Factur-X, Peppol BIS "
                                           "Billing 3.0 und EN 16931.\n\nRegelwerke:%2")
                                .arg(QStringLiteral(BELEGWART_VERSION), rules));
    };
    Menu = new MainMenu(*this, RecentMenu, commands);
    // Opening is offered exactly when the test command is (the tools are installed).
    connect(Action_XRechnung_tst, &QAction::changed, this,
            [this] { Menu->Open->setEnabled(Action_XRechnung_tst->isVisible()); });
}

void TFM_Haupt::CheckAgain() {
    // The file checked last is preferred; without one, the newest recent file is used, so checking
    // again also works right after start.
    const QString file = !m_checks->CheckedFile().isEmpty() ? m_checks->CheckedFile()
                         : !RecentFiles().isEmpty()         ? RecentFiles().front()
                                                            : QString();
    if (file.isEmpty()) {
        statusBar()->showMessage(QStringLiteral("Es wurde noch keine Datei geprüft."));
        return;
    }
    // A file removed since is reported in the status bar instead of being handed to StartCheck.
    if (!QFileInfo(file).isFile()) {
        statusBar()->showMessage(QStringLiteral("Die Datei „%1“ gibt es nicht mehr.").arg(file));
        return;
    }
    StartCheck(file);
}

void TFM_Haupt::ShowInfoLog() {
    m_infoLogWanted = true;
    SetInfoTabVisible(true);
    PageControl1->setCurrentWidget(TabSheet4);
}

// A page with a button bar of height 41 on top and the rest for its browser; returns the rest.
QWidget* TFM_Haupt::CreateBrowserPage(QWidget* page, QWidget*& panel, QPushButton*& printButton) {
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    panel = new QWidget(page);
    panel->setFixedHeight(41);
    printButton = PlacedButton(QStringLiteral("Drucken"), panel, {12, 10, 109, 25});
    connect(printButton, &QPushButton::clicked, this,
            [this, printButton] { Guarded([this, printButton] { Button3Click(printButton); }); });
    auto* rest = new QWidget(page);
    // FormCreate finds the rest again by these names, so TabSheet1 to TabSheet3 must be assigned
    // before this runs.
    rest->setObjectName(page == TabSheet1
                            ? QStringLiteral("Rest1")
                            : (page == TabSheet2 ? QStringLiteral("Rest2") : QStringLiteral("Rest3")));
    // The stacked layout belongs to rest; others reach it through rest->layout().
    new QStackedLayout(rest);
    layout->addWidget(panel);
    layout->addWidget(rest, 1);
    return rest;
}

QWebEngineView* TFM_Haupt::BrowserAt(int index) const {
    // Only 1 to 3 name a browser; 0 and anything else give nullptr.
    switch (index) {
    case 1:
        return EdgeBrowser1;
    case 2:
        return EdgeBrowser2;
    case 3:
        return EdgeBrowser3;
    default:
        return nullptr;
    }
}

void TFM_Haupt::FormCreate(QObject* Sender) {
    // m_layout is rebuilt on every call for the chosen version, and its content files are moved
    // into the work folder each time.
    m_layout = workflow::LocateFolderLayout(S(m_executablePath), workflow::RuleSetAtIndex(VersionIndex()));
    // Every window works in a private folder of its own: two windows never see each other's
    // files, and nothing is written beside the program.
    if (!m_workFolder) {
        // Made once per window and kept across calls, so a retest after installing reuses the same
        // folder.
        m_workFolder.emplace();
    }
    workflow::RelocateContentFiles(m_layout, m_workFolder->path().string());

    // 50 px margin on each side of the available area: a 1920 × 1040 work area gives a 1820 × 940
    // window at 50, 50.
    const QRect workArea = (screen() ? screen() : QGuiApplication::primaryScreen())->availableGeometry();
    move(50, 50);
    resize(workArea.width() - 100, workArea.height() - 100);

    QWebEngineView** browsers[] = {&EdgeBrowser1, &EdgeBrowser2, &EdgeBrowser3};
    const QString rests[] = {QStringLiteral("Rest1"), QStringLiteral("Rest2"), QStringLiteral("Rest3")};
    QWidget* pages[] = {TabSheet1, TabSheet2, TabSheet3};
    for (int i = 0; i < 3; ++i) {
        const QString name = QStringLiteral("EdgeBrowser%1").arg(i + 1);
        // Browsers are created only when Sender is given; with nullptr, existing ones are placed
        // again and missing ones skipped.
        if (Sender != nullptr && *browsers[i] == nullptr) {
            *browsers[i] =
                m_browsers->Create(name, i == 0 ? BrowserPages::Role::Report : BrowserPages::Role::Rendering);
        }
        QWebEngineView* browser = *browsers[i];
        if (browser == nullptr) {
            continue;
        }
        browser->setObjectName(name);
        auto* rest = pages[i]->findChild<QWidget*>(rests[i]);
        auto* stack = static_cast<QStackedLayout*>(rest->layout());
        // Keeps a browser from being added to its stack a second time when FormCreate runs again.
        if (browser->parentWidget() != rest) {
            stack->addWidget(browser);
        }
        if (i == 0 && m_welcomeStandIn != nullptr) {
            // The web engine takes a moment to draw its first page; until then a plain copy of
            // the welcome page stands in, so that the window never shows an empty black page.
            connect(
                browser, &QWebEngineView::loadFinished, this,
                [this, stack, browser] {
                    stack->setCurrentWidget(browser);
                    if (m_welcomeStandIn != nullptr) {
                        m_welcomeStandIn->deleteLater();
                        m_welcomeStandIn = nullptr;
                    }
                },
                Qt::SingleShotConnection);
            continue;
        }
        stack->setCurrentWidget(browser);
    }

    // The log is cleared and rebuilt from the tool lines on every call.
    ClearInfoLog();
    for (const auto& line : workflow::ToolLines(m_layout)) {
        AppendInfoLog(line);
    }

    // Exactly one of the two commands ends up visible: install when the tools are missing, test
    // otherwise. Their changed signals then show the matching button and enable or disable the
    // Open menu entry.
    Action_Install->setVisible(false);
    Action_XRechnung_tst->setVisible(true);
    if (!workflow::ToolsPresent(m_layout)) {
        Action_Install->setVisible(true);
        Action_XRechnung_tst->setVisible(false);
    }
}

void TFM_Haupt::FormShow(QObject*) {
    PageControl1->setCurrentWidget(TabSheet1);
    EdgeBrowser1->setHtml(WelcomePageHtml(), QUrl(QStringLiteral("about:blank")));
}

void TFM_Haupt::FormDestroy(QObject*) {
    // Everything the window creates is owned by Qt's parent chain or by members; nothing is left
    // to free by hand.
}

void TFM_Haupt::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Only the first show loads the welcome page; showing the window again keeps the current page.
    if (!m_shownOnce) {
        m_shownOnce = true;
        FormShow(this);
    }
}

bool TFM_Haupt::eventFilter(QObject* watched, QEvent* event) {
    // The resize is passed on, not consumed; the logo's release is consumed and goes no further.
    if (watched == centralWidget() && event->type() == QEvent::Resize) {
        ArrangeControls(centralWidget()->size());
    } else if (watched == Image1 && event->type() == QEvent::MouseButtonRelease) {
        Guarded([this] { Image1Click(Image1); });
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TFM_Haupt::ArrangeControls(const QSize& size) {
    // The designed places need 184 px above the pages; on a low screen (1024 × 768) the same
    // controls close up, so that the report's findings are not pushed below the fold.
    const bool compact = size.height() < CompactBelowHeight;
    // Compact: the panel is 84 high and the pages start at 88; otherwise the panel is 153 and the
    // pages start at 184. In compact mode the version radio buttons line up side by side.
    const int top = compact ? 84 : 153;
    Panel1->setGeometry(0, 0, size.width(), top);
    Image1->setGeometry(compact ? QRect(8, 6, 122, 72) : QRect(24, 16, 178, 105));
    rbVersion->setGeometry(compact ? QRect(140, 2, 230, 50) : QRect(208, 35, 193, 86));
    static_cast<QBoxLayout*>(rbVersion->layout())
        ->setDirection(compact ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    DecisiveLabel->setGeometry(compact ? QRect(144, 56, 76, 22) : QRect(212, 126, 76, 22));
    cbDecisive->setGeometry(compact ? QRect(222, 55, 270, 24) : QRect(290, 125, 270, 24));
    ProgressBar1->setGeometry(compact ? QRect(730, 12, 121, 17) : QRect(552, 72, 121, 17));
    ButtonCancel->setGeometry(compact ? QRect(730, 34, 121, 25) : QRect(552, 94, 121, 25));
    const int pagesTop = compact ? top + 4 : 184;
    // max keeps width and height at 0 or above in a window smaller than the margins.
    PageControl1->setGeometry(8, pagesTop, std::max(0, size.width() - 16),
                              std::max(0, size.height() - pagesTop - 8));
}

bool TFM_Haupt::Compact() const {
    // Reads the panel height ArrangeControls set: 84 in compact mode, 153 otherwise.
    return Panel1->height() < 153;
}

// Any exception becomes one error dialog and is not rethrown, so the caller carries on. what() is
// read as UTF-8, and anything not derived from std::exception gets a generic text.
void TFM_Haupt::Guarded(const std::function<void()>& handler) {
    QString message;
    try {
        handler();
        return;
    } catch (const std::exception& e) {
        message = QString::fromUtf8(e.what());
    } catch (...) {
        message = QStringLiteral("Unbekannter Fehler.");
    }
    m_hooks.showError(this, QStringLiteral("Der Befehl konnte nicht ausgeführt werden.\n\n") + message);
}

void TFM_Haupt::Action_XRechnung_tstExecute(QObject*) {
    // A second start while a check is under way is refused.
    if (CheckRunning()) {
        // The beep is the only sign of the refusal; nothing is shown.
        QApplication::beep();
        return;
    }
    // The file first: a cancelled dialog leaves the shown result as it was.
    const auto chosen = ChooseInvoiceFile(workflow::InvoiceFileFilter, workflow::InvoiceInitialFileName);
    if (!chosen) {
        return;
    }
    StartCheck(Q(*chosen));
}

void TFM_Haupt::closeEvent(QCloseEvent* event) {
    m_checks->Shutdown();
    SaveSettings();
    QMainWindow::closeEvent(event);
}

std::unique_ptr<QSettings> TFM_Haupt::Settings() const {
    // A fresh QSettings on each call, for the hooks' settings file or the user's settings; callers
    // keep it for one read or write only.
    return OpenSettings(m_hooks.settingsFile);
}

void TFM_Haupt::LoadSettings() {
    const auto settings = Settings();
    // Only a remembered place replaces the start-up place of 50, 50.
    if (settings->contains(QLatin1String(SettingsGeometry))) {
        restoreGeometry(settings->value(QLatin1String(SettingsGeometry)).toByteArray());
    }
    // Its menu either starts a check of a chosen file or reports in the status bar that the file
    // is gone.
    m_recent = new ::RecentFiles(m_hooks.settingsFile, RecentMenu, this);
    connect(m_recent, &::RecentFiles::Chosen, this,
            [this](const QString& file) { Guarded([this, file] { StartCheck(file); }); });
    connect(m_recent, &::RecentFiles::Missing, this, [this](const QString& file) {
        statusBar()->showMessage(QStringLiteral("Die Datei „%1“ gibt es nicht mehr.").arg(file));
    });
}

void TFM_Haupt::SaveSettings() {
    const auto settings = Settings();
    settings->setValue(QLatin1String(SettingsGeometry), saveGeometry());
    // The version is stored as the radio-button index and restored through SetVersionIndex in the
    // constructor.
    settings->setValue(QLatin1String(SettingsVersion), VersionIndex());
    settings->setValue(QLatin1String(SettingsDecisive), DecisiveSetting(Decisive()));
}

QStringList TFM_Haupt::RecentFiles() const {
    return m_recent->Files();
}

void TFM_Haupt::AddRecentFile(const QString& file) {
    m_recent->Add(file);
}

void TFM_Haupt::SaveReportClick() {
    // Saving is refused both without a bottom line, when there is no report yet, and while a check
    // runs.
    if (!m_checks->Bottom() || CheckRunning()) {
        statusBar()->showMessage(QStringLiteral("Es gibt noch keinen Prüfbericht zum Speichern."));
        return;
    }
    const auto chosen =
        m_hooks.chooseSaveFile(this, ReportFileFilter(), SuggestedReportName(m_checks->CheckedFile()));
    if (!chosen) {
        return;
    }
    if (ReportFormatOf(*chosen) == ReportFormat::Html) {
        // HTML copies the page file itself; a failed copy throws and reaches the user through
        // Guarded.
        SaveReportAsHtml(Q(m_layout.WebBrowserContentFilename), *chosen);
        statusBar()->showMessage(QStringLiteral("Bericht gespeichert: %1").arg(*chosen));
        return;
    }
    // The PDF is written asynchronously: this returns at once, and the status message or error
    // dialog and ReportSaved follow when the engine has finished. With the window as receiver, the
    // callback is dropped if the window is destroyed first.
    SaveReportAsPdf(*EdgeBrowser1->page(), *chosen, this, [this](const QString& file, bool success) {
        if (success) {
            statusBar()->showMessage(QStringLiteral("Bericht gespeichert: %1").arg(file));
        } else {
            m_hooks.showError(
                this, QStringLiteral("Der Bericht konnte nicht als „%1“ gespeichert werden.").arg(file));
        }
        emit ReportSaved(file, success);
    });
}

void TFM_Haupt::Action_InstallExecute(QObject*) {
    // Hidden at once so that another click cannot start a second install; FormCreate shows it
    // again if the tools are still missing.
    Action_Install->setVisible(false);
    // The script is written under the user's data folder, not beside the program.
    const auto script = workflow::PrepareInstallScript(m_layout.DistributionBasePath, S(UserDataFolder()));
    QStringList lines;
    for (const auto& line : script.Lines) {
        lines << Q(line);
    }
    Memo1->setPlainText(lines.join(QLatin1Char('\n')));
    Memo1->setPlainText(Q(script.CommandLine));
    // The program runs with these arguments in the distribution folder if that exists, otherwise
    // in the home folder.
    QStringList arguments;
    for (const auto& argument : script.Arguments) {
        arguments << Q(argument);
    }
    // A refused elevation or a failed start is not reported: the tool test below tells.
    m_hooks.startDetached(Q(script.Program), arguments,
                          QFileInfo::exists(Q(m_layout.DistributionBasePath))
                              ? Q(m_layout.DistributionBasePath)
                              : QDir::homePath());
    m_hooks.showMessage(this, Q(workflow::InstallWaitMessage));
    // Retests the tools without creating browsers, refreshing the log and which of install and
    // test is shown.
    FormCreate(nullptr);
}

void TFM_Haupt::Image1Click(QObject*) {
    m_hooks.openUrl(Q(HomePageUrl));
}

void TFM_Haupt::Button1Click(QObject*) {
    // The file name is resolved against the current working directory. The message gives the
    // number of attachments and the first one's name, separated by a carriage return.
    dxPDFViewer1->LoadFromFile(QFileInfo(QString::fromLatin1(AttachmentProbePdf)).absoluteFilePath());
    const auto& attachments = dxPDFViewer1->FileAttachments();
    if (!attachments.empty()) {
        m_hooks.showMessage(this, QString::number(attachments.size()) + QLatin1Char('\r') +
                                      Q(attachments.front().FileName));
    }
}

void TFM_Haupt::Button2Click(QObject*) {
    // The program folder with its separator, joined to the relative document path; when the file
    // exists it opens on the original-PDF tab.
    const std::string file =
        workflow::ProgramFolderWithSeparatorOf(S(m_executablePath)) + FieldDescriptionDocument;
    if (platform::FileExists(file)) {
        dxPDFViewer1->LoadFromFile(Q(file));
        PageControl1->setCurrentWidget(TabSheet5);
        return;
    }
    // The document is not installed: a page of our own says what the fields are and where
    // their official description is published.
    if (m_fieldDescription == nullptr) {
        m_fieldDescription = new QDialog(this);
        m_fieldDescription->setWindowTitle(QStringLiteral("Feldbeschreibung – Belegwart"));
        m_fieldDescription->resize(640, 720);
        auto* search = new QLineEdit(m_fieldDescription);
        search->setObjectName(QStringLiteral("FeldSuche"));
        search->setPlaceholderText(QStringLiteral("Suchen: Kennung (BT-131) oder Bezeichnung"));
        search->setClearButtonEnabled(true);
        auto* browser = new QTextBrowser(m_fieldDescription);
        browser->setObjectName(QStringLiteral("Feldbeschreibung"));
        browser->setOpenExternalLinks(true);
        browser->setHtml(FieldDescriptionHtml(BusinessTermList()));
        // Each change searches from the top; Enter goes on to the next place.
        connect(search, &QLineEdit::textChanged, browser, [browser](const QString& text) {
            browser->moveCursor(QTextCursor::Start);
            browser->find(text);
        });
        connect(search, &QLineEdit::returnPressed, browser, [browser, search] {
            // When no further match follows, the search wraps round to the top once.
            if (!browser->find(search->text())) {
                browser->moveCursor(QTextCursor::Start);
                browser->find(search->text());
            }
        });
        auto* layout = new QVBoxLayout(m_fieldDescription);
        layout->addWidget(search);
        layout->addWidget(browser);
    }
    // At the field of the finding clicked last, if any.
    if (!m_findingTerm.isEmpty()) {
        auto* browser = m_fieldDescription->findChild<QTextBrowser*>(QStringLiteral("Feldbeschreibung"));
        browser->moveCursor(QTextCursor::Start);
        // Whole words only, so searching "BT-1" does not stop at "BT-10".
        browser->find(m_findingTerm, QTextDocument::FindWholeWords);
    }
    m_fieldDescription->show();
    m_fieldDescription->raise();
}

void TFM_Haupt::ShowFieldDescription(const QString& term) {
    // The term is kept, so later openings of the dialog, from the button too, start at it.
    m_findingTerm = term;
    Button2Click(Button2);
}

void TFM_Haupt::Button3Click(QObject*) {
    // Named after the invoice, never as the invoice itself: a printout to a file must not be
    // filed in its place.
    const QString checked = m_checks->CheckedFile();
    // "/x/r.xml" gives "r", and the print is suggested as "r-Prüfbericht"; with nothing checked,
    // base is empty.
    const QString base = QFileInfo(checked).completeBaseName();
    const bool nothingChecked = checked.isEmpty();
    const auto nothing = [this] {
        statusBar()->showMessage(QStringLiteral("Auf dieser Seite gibt es nichts zu drucken."));
    };
    // Goes by tab index, so 3 is the original PDF on TabSheet5, and the Info tab at 4 falls to
    // default.
    switch (PageControl1->currentIndex()) {
    case 0:
        if (nothingChecked) {
            statusBar()->showMessage(QStringLiteral("Noch keine Rechnung geprüft: nichts zu drucken."));
            return;
        }
        m_browsers->PrintPage(EdgeBrowser1, base + QStringLiteral("-Prüfbericht"));
        break;
    case 1:
        // The renderings are printed without the nothing-checked test that the report tab makes.
        m_browsers->PrintWholeRendering(EdgeBrowser2, base + QStringLiteral("-Darstellung"));
        break;
    case 2:
        m_browsers->PrintRenderedPdf(EdgeBrowser3, Q(m_layout.WebBrowserContentFilenamePdf),
                                     base + QStringLiteral("-Darstellung"), m_workFolder->path());
        break;
    case 3:
        if (dxPDFViewer1->FileName().isEmpty()) {
            nothing();
            return;
        }
        m_browsers->PrintPdf(dxPDFViewer1, dxPDFViewer1->FileName(),
                             QFileInfo(dxPDFViewer1->FileName()).completeBaseName() +
                                 QStringLiteral("-Ausdruck"),
                             m_workFolder->path());
        break;
    default:
        nothing();
        break;
    }
}

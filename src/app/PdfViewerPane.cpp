/*
 * Shows one PDF at a time with navigation beside it, or a note in its place. LoadFromFile reads
 * the attachment list through PdfAttachmentReader and the pages through a fresh QPdfDocument, and
 * swaps them into the view, the bookmark model, the attachment list and the thumbnails only after
 * both objects exist and the load reported no error; ShowNote empties all of these. Attachment
 * rows keep the order of m_attachments, so a row number is the index that OpenAttachment and
 * SaveAttachment pass to AttachmentBytes, which unpacks bytes on demand through the kept reader.
 * The QPdfDocument is owned by the pane, not Qt's parent tree, so the view and bookmark model must
 * be detached before it is replaced or destroyed.
 */
#include "app/PdfViewerPane.h"

#include "app/GermanFileDialog.h"
#include "core/Error.h"

#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPdfBookmarkModel>
#include <QPdfDocument>
#include <QPdfPageNavigator>
#include <QPdfView>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Thumbnails of very long documents would take long to draw; the first pages suffice to navigate.
constexpr int MaxThumbnails = 100;

} // namespace

// Every widget is created in the initializer list with the pane as parent; only the QPdfDocument
// is held in a unique_ptr.
PdfViewerPane::PdfViewerPane(QWidget* parent)
    : QWidget(parent), m_document(std::make_unique<QPdfDocument>()), m_view(new QPdfView(this)),
      m_navigation(new QTabWidget(this)), m_attachmentList(new QListWidget(this)),
      m_bookmarkTree(new QTreeView(this)), m_bookmarks(new QPdfBookmarkModel(this)),
      m_thumbnails(new QListWidget(this)), m_pages(new QStackedWidget(this)), m_note(new QLabel(this)) {
    m_view->setDocument(m_document.get());
    m_view->setPageMode(QPdfView::PageMode::MultiPage);
    m_view->setZoomMode(QPdfView::ZoomMode::FitToWidth);

    m_bookmarks->setDocument(m_document.get());
    m_bookmarkTree->setModel(m_bookmarks);
    m_bookmarkTree->header()->hide();
    connect(m_bookmarkTree, &QTreeView::activated, this, [this](const QModelIndex& index) {
        // The page number comes from the bookmark model's Page role.
        const int page = index.data(int(QPdfBookmarkModel::Role::Page)).toInt();
        m_view->pageNavigator()->jump(page, {}, 0);
    });

    // One unwrapped column of fixed icons; since FillThumbnails adds one item per page starting at
    // page 0, an item's row is its page index.
    m_thumbnails->setViewMode(QListView::IconMode);
    m_thumbnails->setFlow(QListView::TopToBottom);
    m_thumbnails->setWrapping(false);
    m_thumbnails->setIconSize(QSize(120, 160));
    m_thumbnails->setMovement(QListView::Static);
    connect(m_thumbnails, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { m_view->pageNavigator()->jump(m_thumbnails->row(item), {}, 0); });

    m_attachmentList->setToolTip(tr("Doppelklick öffnet die Anlage; „Speichern …“ legt sie ab"));
    connect(m_attachmentList, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { OpenAttachment(m_attachmentList->row(item)); });
    // Right-click shows the list's own actions; they, like the buttons below, act on the current
    // row, and with no row selected that is -1, which AttachmentBytes turns down without a
    // message.
    m_attachmentList->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* openAction = new QAction(tr("Öffnen"), m_attachmentList);
    auto* saveAction = new QAction(tr("Speichern unter …"), m_attachmentList);
    m_attachmentList->addAction(openAction);
    m_attachmentList->addAction(saveAction);
    connect(openAction, &QAction::triggered, this,
            [this] { OpenAttachment(m_attachmentList->currentRow()); });
    connect(saveAction, &QAction::triggered, this,
            [this] { SaveAttachment(m_attachmentList->currentRow()); });
    // The list with its two commands under it.
    auto* attachments = new QWidget(this);
    auto* attachmentLayout = new QVBoxLayout(attachments);
    attachmentLayout->setContentsMargins(0, 0, 0, 0);
    attachmentLayout->addWidget(m_attachmentList);
    auto* attachmentButtons = new QHBoxLayout();
    auto* openButton = new QPushButton(tr("Öffnen"), attachments);
    openButton->setObjectName(QStringLiteral("AnlageOeffnen"));
    openButton->setToolTip(tr("Die Anlage mit dem Programm zeigen, das Ihr System für ihre Art vorsieht"));
    auto* saveButton = new QPushButton(tr("Speichern …"), attachments);
    saveButton->setObjectName(QStringLiteral("AnlageSpeichern"));
    connect(openButton, &QPushButton::clicked, this,
            [this] { OpenAttachment(m_attachmentList->currentRow()); });
    connect(saveButton, &QPushButton::clicked, this,
            [this] { SaveAttachment(m_attachmentList->currentRow()); });
    attachmentButtons->addWidget(openButton);
    attachmentButtons->addWidget(saveButton);
    attachmentLayout->addLayout(attachmentButtons);

    // Anlagen is tab 0, which LoadFromFile relies on when it selects index 0.
    m_navigation->addTab(attachments, tr("Anlagen"));
    m_navigation->addTab(m_bookmarkTree, tr("Lesezeichen"));
    m_navigation->addTab(m_thumbnails, tr("Seiten"));

    // The view with its zoom above it.
    auto* viewer = new QWidget(this);
    auto* zoomBar = new QHBoxLayout();
    zoomBar->setContentsMargins(4, 2, 4, 2);
    // Binds one action to a tool button and to a shortcut; WidgetWithChildrenShortcut makes the
    // key work only while focus is inside this pane. The tooltip shows the key in the platform's
    // notation. The lambda captures locals by reference and is used only in this constructor.
    const auto zoomButton = [&](const QString& text, const QString& tip, QKeySequence key, auto action) {
        auto* button = new QToolButton(viewer);
        button->setText(text);
        button->setToolTip(tip + QStringLiteral(" (") + key.toString(QKeySequence::NativeText) +
                           QStringLiteral(")"));
        connect(button, &QToolButton::clicked, this, action);
        auto* shortcut = new QShortcut(key, this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, action);
        zoomBar->addWidget(button);
    };
    zoomButton(QStringLiteral("−"), tr("Verkleinern"), QKeySequence(Qt::CTRL | Qt::Key_Minus),
               [this] { ZoomOut(); });
    zoomButton(QStringLiteral("+"), tr("Vergrößern"), QKeySequence(Qt::CTRL | Qt::Key_Plus),
               [this] { ZoomIn(); });
    zoomButton(tr("Seitenbreite"), tr("Auf Seitenbreite"), QKeySequence(Qt::CTRL | Qt::Key_0),
               [this] { FitWidth(); });
    zoomBar->addStretch();
    auto* viewerLayout = new QVBoxLayout(viewer);
    viewerLayout->setContentsMargins(0, 0, 0, 0);
    viewerLayout->setSpacing(0);
    viewerLayout->addLayout(zoomBar);
    viewerLayout->addWidget(m_view);

    auto* splitter = new QSplitter(this);
    splitter->addWidget(m_navigation);
    splitter->addWidget(viewer);
    // Stretch factor 1 on the viewer makes it take the extra width when the pane grows; below, the
    // 800 is only a starting share next to the navigation's minimum.
    splitter->setStretchFactor(1, 1);
    // Wide enough for the three tab captions side by side.
    m_navigation->setMinimumWidth(m_navigation->tabBar()->sizeHint().width() + 12);
    splitter->setSizes({m_navigation->minimumWidth(), 800});
    m_note->setWordWrap(true);
    m_note->setAlignment(Qt::AlignCenter);
    m_note->setMargin(24);
    // Page 0 is the splitter with document and navigation, page 1 the note; LoadFromFile shows
    // widget(0), ShowNote the note.
    m_pages->addWidget(splitter);
    m_pages->addWidget(m_note);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pages);
}

void PdfViewerPane::ShowNote(const QString& text) {
    // The view and bookmark model let go before the old document is replaced, so neither points at
    // a freed one; an empty document takes its place, so Document() stays non-null. The reader,
    // attachments, lists and file name go with it, and FileName() then returns empty.
    m_view->setDocument(nullptr);
    m_bookmarks->setDocument(nullptr);
    m_document = std::make_unique<QPdfDocument>();
    m_view->setDocument(m_document.get());
    m_bookmarks->setDocument(m_document.get());
    m_reader.reset();
    m_attachments.clear();
    m_attachmentList->clear();
    m_thumbnails->clear();
    m_file.clear();
    m_note->setText(text);
    m_pages->setCurrentWidget(m_note);
}

void PdfViewerPane::ZoomIn() {
    // Custom mode first, or FitToWidth would keep setting the factor itself. Each step multiplies
    // by 1.25 up to 8.0: 1.0 becomes 1.25, then 1.5625; 7.0 becomes 8.0, not 8.75.
    m_view->setZoomMode(QPdfView::ZoomMode::Custom);
    m_view->setZoomFactor(std::min(m_view->zoomFactor() * 1.25, 8.0));
}

void PdfViewerPane::ZoomOut() {
    m_view->setZoomMode(QPdfView::ZoomMode::Custom);
    // Divides by 1.25 down to 0.1: 1.0 becomes 0.8, and 0.12 becomes 0.1 rather than 0.096.
    m_view->setZoomFactor(std::max(m_view->zoomFactor() / 1.25, 0.1));
}

void PdfViewerPane::FitWidth() {
    m_view->setZoomMode(QPdfView::ZoomMode::FitToWidth);
}

double PdfViewerPane::ZoomFactor() const {
    return m_view->zoomFactor();
}

bool PdfViewerPane::FitsWidth() const {
    return m_view->zoomMode() == QPdfView::ZoomMode::FitToWidth;
}

QString PdfViewerPane::Note() const {
    // Answers from the stack's current page, so the note's text counts only while the note is what
    // is shown.
    return m_pages->currentWidget() == m_note ? m_note->text() : QString();
}

PdfViewerPane::~PdfViewerPane() {
    // The document is a member, the view a child that goes later: detach it first.
    m_view->setDocument(nullptr);
    // The bookmark model holds the same raw pointer and is detached for the same reason.
    m_bookmarks->setDocument(nullptr);
}

void PdfViewerPane::LoadFromFile(const QString& file) {
    // The reader takes a std::string path, so the name is converted with QFile::encodeName to the
    // file system's local 8-bit encoding.
    const std::string path = QFile::encodeName(file).toStdString();
    // qpdf decides first, so that a damaged file leaves the shown document alone.
    auto reader = std::make_unique<belegwart::pdf::PdfAttachmentReader>(path);
    // The new document is loaded into its own object; if loading fails, the throw destroys it and
    // the new reader while no member has changed yet.
    auto document = std::make_unique<QPdfDocument>();
    if (document->load(file) != QPdfDocument::Error::None) {
        throw belegwart::PdfError(path,
                                  "Die PDF-Datei \"" + file.toStdString() + "\" kann nicht geladen werden.");
    }
    // The view and the bookmarks let go of the old document before it goes.
    m_view->setDocument(document.get());
    m_bookmarks->setDocument(document.get());
    m_document = std::move(document);
    // The attachment list is copied out before the reader moves into m_reader, which keeps it for
    // later unpacking.
    m_attachments = reader->Attachments();
    m_reader = std::move(reader);
    m_file = file;

    m_attachmentList->clear();
    // One row per attachment in m_attachments' order; row and index must stay equal for the open
    // and save commands.
    for (const auto& attachment : m_attachments) {
        m_attachmentList->addItem(QString::fromStdString(attachment.FileName));
    }
    m_bookmarkTree->expandAll();
    FillThumbnails();
    // With attachments the Anlagen tab opens and its first row is selected, so Öffnen and
    // Speichern act on it without a click; without them the page thumbnails show instead.
    m_navigation->setCurrentIndex(m_attachments.empty() ? m_navigation->indexOf(m_thumbnails) : 0);
    if (!m_attachments.empty()) {
        m_attachmentList->setCurrentRow(0);
    }
    m_view->pageNavigator()->jump(0, {}, 0);
    m_note->clear();
    m_pages->setCurrentWidget(m_pages->widget(0));
}

void PdfViewerPane::FillThumbnails() {
    m_thumbnails->clear();
    // At most MaxThumbnails pages: a 250-page file gets thumbnails for pages 1 to 100 only.
    const int pages = std::min(m_document->pageCount(), MaxThumbnails);
    for (int page = 0; page < pages; ++page) {
        const QSizeF points = m_document->pagePointSize(page);
        QSize size(110, 150);
        if (points.width() > 0 && points.height() > 0) {
            // Scales the page to 150 px high with its aspect kept: an A4 page of 595 × 842 points
            // becomes about 106 × 150. A size that is not positive keeps 110 × 150.
            size = (points * (150.0 / points.height())).toSize();
        }
        const QImage image = m_document->render(page, size);
        // The label is the 1-based page number; the row stays 0-based.
        m_thumbnails->addItem(
            new QListWidgetItem(QIcon(QPixmap::fromImage(image)), QString::number(page + 1)));
    }
}

std::optional<QByteArray> PdfViewerPane::AttachmentBytes(int index) {
    // An index outside the list (such as -1 for no selection) or no loaded reader gives nothing,
    // without a message.
    if (index < 0 || index >= static_cast<int>(m_attachments.size()) || !m_reader) {
        return std::nullopt;
    }
    // Taken before the try so both catch clauses can name the attachment.
    const auto& attachment = m_attachments[static_cast<std::size_t>(index)];
    try {
        const auto bytes = m_reader->Content(static_cast<std::size_t>(index));
        return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    } catch (const belegwart::pdf::AttachmentTooLargeError&) {
        QMessageBox::warning(this, tr("Belegwart"),
                             tr("Die Anlage „%1“ ist entpackt größer als %2 MB und wird nicht gelesen.")
                                 .arg(QString::fromStdString(attachment.FileName))
                                 .arg(belegwart::pdf::MaxAttachmentBytes / 1'000'000));
    } catch (const belegwart::Error& e) {
        QMessageBox::warning(
            this, tr("Belegwart"),
            tr("Die Anlage „%1“ kann nicht gelesen werden:\n%2")
                .arg(QString::fromStdString(attachment.FileName), QString::fromUtf8(e.what())));
    }
    return std::nullopt;
}

void PdfViewerPane::SetAttachmentHooks(AttachmentOpener::Hooks hooks) {
    // Replaces any opener, including a default one made earlier.
    m_opener = std::make_unique<AttachmentOpener>(std::move(hooks));
}

QString PdfViewerPane::OpenAttachment(int index) {
    const auto bytes = AttachmentBytes(index);
    if (!bytes) {
        return {};
    }
    if (!m_opener) {
        // Without hooks set, a default opener over this pane is made on first use and kept.
        m_opener = std::make_unique<AttachmentOpener>(AttachmentOpener::Defaults(this));
    }
    // Returns whatever the opener returns, the file handed to the desktop.
    return m_opener->Open(QString::fromStdString(m_attachments[static_cast<std::size_t>(index)].FileName),
                          *bytes);
}

void PdfViewerPane::SaveAttachment(int index) {
    const auto bytes = AttachmentBytes(index);
    if (!bytes) {
        return;
    }
    const auto& attachment = m_attachments[static_cast<std::size_t>(index)];
    // Only the last path component is proposed: a stored name docs/r.xml becomes r.xml.
    const QString name = QFileInfo(QString::fromStdString(attachment.FileName)).fileName();
    QFileDialog dialog(this, tr("Anlage speichern"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Qt's own dialog instead of the platform's, passed to ShowDatesInGerman before it opens.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    ShowDatesInGerman(dialog);
    dialog.selectFile(name);
    // Cancel, or an accepted dialog with no file, saves nothing and says nothing.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return;
    }
    const QString target = dialog.selectedFiles().constFirst();
    QFile out(target);
    // Truncate overwrites an existing file; a failed open or a write shorter than the bytes both
    // give a warning with QFile's error text.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(*bytes) != bytes->size()) {
        QMessageBox::warning(this, tr("Belegwart"),
                             tr("Die Anlage kann nicht gespeichert werden:\n%1").arg(out.errorString()));
    }
}

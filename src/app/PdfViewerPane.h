#pragma once
// The page "Pdf Original": a PDF view with a navigation pane that lists the document's file
// attachments (read with qpdf, in the order the PDF stores them), its bookmarks and page
// thumbnails. An attachment is unpacked only when the user opens or saves it, within the size
// limit; opening shows it with the desktop's program for its kind (AttachmentOpener).

#include "app/AttachmentOpening.h"
#include "core/pdf/PdfAttachments.h"

#include <QPdfDocument>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QListWidget;
class QStackedWidget;
class QPdfBookmarkModel;
class QPdfView;
class QTabWidget;
class QTreeView;

class PdfViewerPane : public QWidget {
    Q_OBJECT
public:
    explicit PdfViewerPane(QWidget* parent = nullptr);
    ~PdfViewerPane() override;

    // Shows the PDF and lists its attachments. Throws PdfError when the file is no readable PDF;
    // the document shown before stays then.
    void LoadFromFile(const QString& file);
    // Shows no document but a German note in its place ("… ist eine XML-Datei, kein PDF"), so
    // that the page never shows another file's PDF under the checked file's name.
    void ShowNote(const QString& text);
    // The note shown in place of a document; empty while a document is shown.
    QString Note() const;

    // Zoom (also Strg++, Strg+- and Strg+0 on the page): a step larger or smaller, or the
    // page's width again. ZoomFactor: 1.0 is the page's size in points.
    void ZoomIn();
    void ZoomOut();
    void FitWidth();
    double ZoomFactor() const;
    bool FitsWidth() const;

    const std::vector<belegwart::pdf::PdfAttachment>& FileAttachments() const { return m_attachments; }
    QString FileName() const { return m_file; }
    QPdfDocument* Document() const { return m_document.get(); }
    QListWidget* AttachmentList() const { return m_attachmentList; }
    QListWidget* ThumbnailList() const { return m_thumbnails; }
    QTreeView* BookmarkTree() const { return m_bookmarkTree; }

    // The attachment at index (in the list's order) opened or saved as the user would. Open
    // returns the file it handed to the desktop, empty when none.
    QString OpenAttachment(int index);
    void SaveAttachment(int index);
    // How opening asks, tells and opens (default: dialogs over the pane and QDesktopServices).
    void SetAttachmentHooks(AttachmentOpener::Hooks hooks);

private:
    void FillThumbnails();
    // The attachment's bytes, unpacked within the limit; nothing (with a message) when they
    // cannot be read.
    std::optional<QByteArray> AttachmentBytes(int index);

    std::unique_ptr<QPdfDocument> m_document;
    QPdfView* m_view;
    QTabWidget* m_navigation;
    QListWidget* m_attachmentList;
    QTreeView* m_bookmarkTree;
    QPdfBookmarkModel* m_bookmarks;
    QListWidget* m_thumbnails;
    QStackedWidget* m_pages; // the document with its navigation, or the note
    QLabel* m_note;
    std::unique_ptr<belegwart::pdf::PdfAttachmentReader> m_reader;
    std::vector<belegwart::pdf::PdfAttachment> m_attachments; // names and roles, no contents
    QString m_file;
    std::unique_ptr<AttachmentOpener> m_opener;
};

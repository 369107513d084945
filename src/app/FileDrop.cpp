/*
 * Installs itself as an application-wide event filter while it lives. For drag enter, move and
 * drop events on any widget of the watched window that carry a local file, it accepts a copy
 * action and emits Dropped on the drop. It returns true, so the widget underneath never handles
 * that event.
 */
#include "app/FileDrop.h"

#include <QApplication>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

FileDrop::FileDrop(QWidget* window) : m_window(window) {
    m_window->setAcceptDrops(true);
    qApp->installEventFilter(this);
}

FileDrop::~FileDrop() {
    qApp->removeEventFilter(this);
}

std::optional<QString> FileDrop::DroppedFile(const QMimeData* data) {
    if (data == nullptr || !data->hasUrls()) {
        return std::nullopt;
    }
    for (const QUrl& url : data->urls()) {
        // Only an existing regular file counts: folders, missing paths and non-local URLs are
        // passed over. The first match in the list wins.
        if (url.isLocalFile() && QFileInfo(url.toLocalFile()).isFile()) {
            return url.toLocalFile();
        }
    }
    return std::nullopt;
}

bool FileDrop::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::DragEnter && event->type() != QEvent::DragMove &&
        event->type() != QEvent::Drop) {
        return false;
    }
    // Seen for every widget of the application: only drops on this window count.
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr || widget->window() != m_window) {
        return false;
    }
    auto* drop = static_cast<QDropEvent*>(event); // enter and move events are drop events
    const auto file = DroppedFile(drop->mimeData());
    if (!file) {
        return false;
    }
    drop->setDropAction(Qt::CopyAction);
    drop->accept();
    if (event->type() == QEvent::Drop) {
        emit Dropped(*file);
    }
    return true;
}

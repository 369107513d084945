#pragma once
// A local file dragged onto a window, anywhere on it, is taken by the window: its browser pages
// included, which would otherwise open the file themselves. Watches the whole application's
// drag events while it lives and reports each drop of a file on the window.

#include <QObject>
#include <QString>

#include <optional>

class QMimeData;
class QWidget;

class FileDrop : public QObject {
    Q_OBJECT
public:
    // window accepts drops from now on.
    explicit FileDrop(QWidget* window);
    ~FileDrop() override;

    // The first local file the data carries, when it carries one.
    static std::optional<QString> DroppedFile(const QMimeData* data);

signals:
    void Dropped(const QString& file);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_window;
};

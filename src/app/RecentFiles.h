#pragma once
// The window's settings (place and size, version choice) and its list of the last checked
// files: at most ten, newest first, kept in the settings at once and shown in a menu with their
// folders, so that two files of the same name can be told apart.

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class QMenu;
class QSettings;

// The user's Qt settings of the application, or the file when one is named.
std::unique_ptr<QSettings> OpenSettings(const QString& settingsFile);

class RecentFiles : public QObject {
    Q_OBJECT
public:
    static constexpr int Kept = 10;

    // Reads the list from the settings and fills the menu (owned by the caller).
    RecentFiles(QString settingsFile, QMenu* menu, QObject* parent = nullptr);

    const QStringList& Files() const { return m_files; }
    // Puts the file (made absolute) first and stores the list.
    void Add(const QString& file);
    // The folder of the newest file whose folder still exists; empty when there is none.
    QString LastFolder() const;

signals:
    // Picked from the menu and still there.
    void Chosen(const QString& file);
    // Picked from the menu but gone; it has left the list.
    void Missing(const QString& file);

private:
    void Store();
    void Fill();

    QString m_settingsFile;
    QMenu* m_menu;
    QStringList m_files;
};

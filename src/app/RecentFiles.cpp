/*
 * Keeps the list of recently checked files in QSettings and mirrors it in a menu. Add puts a
 * file's absolute path first, drops its older copies and any entries past Kept, then writes the
 * list and rebuilds the menu; the constructor reads the list back. Choosing an entry emits Chosen
 * when the file still exists; otherwise the entry is removed and stored, the menu rebuilt and
 * Missing emitted. A settings object is opened per access through OpenSettings, so nothing is held
 * open between calls.
 */
#include "app/RecentFiles.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QSettings>

namespace {

const char* const SettingsRecentFiles = "Pruefung/ZuletztGeprueft";

// A menu text shows "&" only doubled.
QString MenuText(QString text) {
    // A file named A&B.xml becomes A&&B.xml, which the menu shows as A&B.xml instead of
    // underlining B.
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace

std::unique_ptr<QSettings> OpenSettings(const QString& settingsFile) {
    // An empty name selects the application's default settings store; any other name is an INI
    // file at that path. Each call makes a new object, and QSettings writes pending changes when
    // it is destroyed.
    if (settingsFile.isEmpty()) {
        return std::make_unique<QSettings>();
    }
    return std::make_unique<QSettings>(settingsFile, QSettings::IniFormat);
}

RecentFiles::RecentFiles(QString settingsFile, QMenu* menu, QObject* parent)
    : QObject(parent), m_settingsFile(std::move(settingsFile)), m_menu(menu) {
    // Trims to Kept entries even when the stored list is longer.
    m_files =
        OpenSettings(m_settingsFile)->value(QLatin1String(SettingsRecentFiles)).toStringList().mid(0, Kept);
    Fill();
}

void RecentFiles::Add(const QString& file) {
    // Made absolute so one file given two ways is kept once; with [a, b, c], adding b gives [b, a,
    // c].
    const QString path = QFileInfo(file).absoluteFilePath();
    m_files.removeAll(path);
    m_files.prepend(path);
    while (m_files.size() > Kept) {
        m_files.removeLast();
    }
    Store();
    Fill();
}

QString RecentFiles::LastFolder() const {
    // The first entry whose folder still exists wins; empty when none does.
    for (const QString& file : m_files) {
        const QString folder = QFileInfo(file).absolutePath();
        if (QFileInfo(folder).isDir()) {
            return folder;
        }
    }
    return {};
}

void RecentFiles::Store() {
    OpenSettings(m_settingsFile)->setValue(QLatin1String(SettingsRecentFiles), m_files);
}

void RecentFiles::Fill() {
    // Rebuilt from scratch each time; an empty list leaves a single disabled entry.
    m_menu->clear();
    if (m_files.isEmpty()) {
        m_menu->addAction(tr("Noch keine Datei geprüft"))->setEnabled(false);
        return;
    }
    int number = 1;
    for (const QString& file : m_files) {
        const QFileInfo info(file);
        QAction* action = m_menu->addAction(
            QStringLiteral("&%1  %2  –  %3")
                .arg(number++ % 10)
                .arg(MenuText(info.fileName()), MenuText(QDir::toNativeSeparators(info.path()))));
        action->setToolTip(file);
        action->setStatusTip(file);
        connect(action, &QAction::triggered, this, [this, file] {
            // The file is checked when chosen, not when the menu is filled.
            if (!QFileInfo(file).isFile()) {
                m_files.removeAll(file);
                Store();
                Fill();
                emit Missing(file);
                return;
            }
            emit Chosen(file);
        });
    }
}

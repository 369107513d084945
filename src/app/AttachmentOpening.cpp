/*
 * Sorts an attachment by its name and first bytes and, when its kind allows, writes it into a
 * fresh numbered subfolder of a private folder and hands it to the desktop handler.
 * KindOfAttachment tests program signatures and program extensions before the harmless list, so
 * program bytes under a harmless name still count as a program. AttachmentOpener::Open does all of
 * its talking and opening through the hooks, and Defaults supplies the dialog-based ones. The
 * private folder is made at the first opening that passes the checks and lives as long as the
 * opener; m_count numbers the subfolders.
 */
#include "app/AttachmentOpening.h"

#include "core/platform/PrivateFolder.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QUrl>

namespace {

// An exact, case-sensitive comparison; the caller lowercases the suffix first.
bool OneOf(const QString& suffix, std::initializer_list<const char*> list) {
    for (const char* item : list) {
        if (suffix == QLatin1String(item)) {
            return true;
        }
    }
    return false;
}

// What a program or its loader would start by: ELF, a Windows program, a script's "#!".
bool StartsLikeProgram(const QByteArray& bytes) {
    // The literal is split because a hex escape takes every hex digit after it, and E is one;
    // "\x7fELF" would not mean 7f followed by ELF.
    if (bytes.startsWith("\x7f"
                         "ELF") ||
        bytes.startsWith("MZ") || bytes.startsWith("#!")) {
        return true;
    }
    // When no fixed signature matches, the content is sniffed through Qt's MIME database.
    const QString mime = QMimeDatabase().mimeTypeForData(bytes).name();
    return mime == QLatin1String("application/x-executable") ||
           mime == QLatin1String("application/x-sharedlib") ||
           mime == QLatin1String("application/x-msdownload") ||
           mime == QLatin1String("application/x-desktop");
}

} // namespace

AttachmentKind KindOfAttachment(const QString& name, const QByteArray& bytes) {
    // The suffix is what follows the last dot, lowercased: "Rechnung.PDF.exe" gives "exe".
    const QString suffix = QFileInfo(name).suffix().toLower();
    if (StartsLikeProgram(bytes) ||
        OneOf(suffix, {"exe",  "com",     "bat",      "cmd",     "msi", "scr", "pif", "lnk", "ps1",
                       "psm1", "vbs",     "vbe",      "js",      "jse", "wsf", "wsh", "hta", "cpl",
                       "jar",  "sh",      "bash",     "zsh",     "csh", "ksh", "py",  "pl",  "rb",
                       "php",  "desktop", "appimage", "run",     "bin", "elf", "so",  "dll", "deb",
                       "rpm",  "apk",     "app",      "command", "reg", "inf", "url", "scf", "xpi"})) {
        return AttachmentKind::Program;
    }
    if (OneOf(suffix,
              {"pdf", "xml", "txt", "csv", "png", "jpg", "jpeg", "gif", "tif", "tiff", "bmp", "webp"})) {
        return AttachmentKind::Harmless;
    }
    // A name with no suffix, or one on neither list, such as "readme", is Unknown.
    return AttachmentKind::Unknown;
}

AttachmentOpener::AttachmentOpener(Hooks hooks) : m_hooks(std::move(hooks)) {}

AttachmentOpener::~AttachmentOpener() = default;

AttachmentOpener::Hooks AttachmentOpener::Defaults(QWidget* parent) {
    Hooks hooks;
    hooks.open = [](const QString& file) { return QDesktopServices::openUrl(QUrl::fromLocalFile(file)); };
    hooks.ask = [parent](const QString& question) {
        // No is the default button, so pressing Enter declines.
        return QMessageBox::question(parent, QStringLiteral("Belegwart"), question,
                                     QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
    };
    hooks.tell = [parent](const QString& message) {
        QMessageBox::information(parent, QStringLiteral("Belegwart"), message);
    };
    return hooks;
}

QString AttachmentOpener::Open(const QString& name, const QByteArray& bytes) {
    // Only the last part of the name: an attachment may not choose where it is written.
    QString leaf = QFileInfo(name).fileName();
    // An empty leaf, "." or ".." would name no file of its own inside the folder, so a fixed name
    // is used instead.
    if (leaf.isEmpty() || leaf == QLatin1String(".") || leaf == QLatin1String("..")) {
        leaf = QStringLiteral("anlage");
    }
    // The kind is judged on the leaf, the same name that will be written.
    switch (KindOfAttachment(leaf, bytes)) {
    case AttachmentKind::Program:
        m_hooks.tell(
            QStringLiteral("Die Anlage „%1“ ist ein Programm oder Skript. Belegwart öffnet sie nicht; "
                           "Sie können sie speichern und prüfen lassen.")
                .arg(leaf));
        return {};
    case AttachmentKind::Unknown:
        if (!m_hooks.ask(
                QStringLiteral("Die Anlage „%1“ ist von einer Art, die Belegwart nicht als harmlos "
                               "kennt. Sie wird mit dem Programm geöffnet, das Ihr System für diese "
                               "Art vorsieht.\n\nNur öffnen, wenn Sie dem Absender vertrauen. Öffnen?")
                    .arg(leaf))) {
            return {};
        }
        break;
    case AttachmentKind::Harmless:
        break;
    }
    if (!m_folder) {
        m_folder = std::make_unique<belegwart::platform::PrivateFolder>();
    }
    // A folder per opening: two attachments of one name never meet.
    const QString folder =
        QDir(QString::fromStdString(m_folder->path().string())).filePath(QString::number(++m_count));
    // The folder is restricted to its owner right after it is made.
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString file = QDir(folder).filePath(leaf);
    QFile out(file);
    // NewOnly refuses a file that already exists, and a short write also counts as failure.
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly) || out.write(bytes) != bytes.size()) {
        m_hooks.tell(QStringLiteral("Die Anlage „%1“ kann nicht zum Öffnen abgelegt werden:\n%2")
                         .arg(leaf, out.errorString()));
        return {};
    }
    out.close();
    // Read-only and never executable: the handler shows it, nobody runs it.
    QFile::setPermissions(file, QFile::ReadOwner);
    // When no handler opens the file, the user is told, but the file stays and its path is still
    // returned.
    if (!m_hooks.open(file)) {
        m_hooks.tell(QStringLiteral("Für die Anlage „%1“ ist kein Programm zum Anzeigen eingerichtet. Sie "
                                    "können sie speichern.")
                         .arg(leaf));
    }
    return file;
}

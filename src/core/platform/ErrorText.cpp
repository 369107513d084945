/*
 * Composes German texts for system errors and failed file actions. FileError's constructor takes
 * its message from FileErrorText and also stores the three values it used. ErrorText can therefore
 * compose the same sentence again with a caller's names for paths; for any other exception it
 * passes what() on. SystemErrorText covers the listed error numbers with fixed German phrases and
 * falls back to the C library's English text for the rest.
 */
#include "core/platform/ErrorText.h"

#include <cerrno>
#include <cstring>

namespace belegwart {

FileError::FileError(FileAction action, std::filesystem::path file, int errorNumber)
    : Error(platform::FileErrorText(action, file, errorNumber)), m_file(std::move(file)), m_action(action),
      m_errorNumber(errorNumber) {}

} // namespace belegwart

namespace belegwart::platform {

namespace {

// Returns nullptr for any number not listed, which tells SystemErrorText to use its fallback.
const char* GermanText(int errorNumber) {
    switch (errorNumber) {
    case ENOENT:
        return "Datei oder Ordner nicht gefunden";
    case ENOTDIR:
        return "Ein Teil des Pfads ist kein Ordner";
    case EISDIR:
        return "Ist ein Ordner";
    case EACCES:
    case EPERM:
        return "Keine Berechtigung";
    case ENOSPC:
        return "Kein Speicherplatz mehr auf dem Datenträger";
    case EDQUOT:
        return "Speicherkontingent des Benutzers erschöpft";
    case EFBIG:
        return "Datei zu groß";
    case EROFS:
        return "Dateisystem ist schreibgeschützt";
    case ENAMETOOLONG:
        return "Name zu lang";
    case EEXIST:
        return "Ein Eintrag dieses Namens besteht bereits";
    case ELOOP:
        return "Verweis an Stelle einer Datei";
    case EIO:
        return "Ein-/Ausgabefehler des Datenträgers";
    case EMFILE:
    case ENFILE:
        return "Zu viele offene Dateien";
    case ENOMEM:
        return "Nicht genug Arbeitsspeicher";
    case EPIPE:
        return "Der Empfänger hat die Verbindung geschlossen";
    case EBADF:
        return "Ungültiger Dateideskriptor";
    case EILSEQ:
        return "Ungültige Zeichenfolge im Namen";
    case EBUSY:
    case EWOULDBLOCK:
        return "Wird gerade von einem anderen Vorgang benutzt";
    case EINVAL:
        return "Ungültiges Argument";
    case ENXIO:
    case ENODEV:
        return "Gerät nicht vorhanden";
    default:
        return nullptr;
    }
}

const char* Predicate(FileAction action) {
    switch (action) {
    case FileAction::Read:
        return "kann nicht gelesen werden";
    case FileAction::Write:
        return "kann nicht geschrieben werden";
    case FileAction::Create:
        return "kann nicht angelegt werden";
    case FileAction::CreateFolder:
        return "kann nicht angelegt werden";
    case FileAction::Copy:
        return "kann nicht kopiert werden";
    case FileAction::Lock:
        return "kann nicht gesperrt werden";
    }
    // Reached only for a value outside the listed enumerators, since every listed one returns
    // inside the switch.
    return "kann nicht bearbeitet werden";
}

} // namespace

std::string SystemErrorText(int errorNumber) {
    if (const char* text = GermanText(errorNumber))
        return text;
    // GNU strerror_r writes into our buffer (or hands back a static text); no shared state.
    char buffer[256] = {};
    const char* english = ::strerror_r(errorNumber, buffer, sizeof buffer);
    // An unlisted number n gives "Systemfehler n (…)" with the library's English text inside the
    // brackets, or "?" when none came back.
    return "Systemfehler " + std::to_string(errorNumber) + " (" + (english ? english : "?") + ")";
}

std::string FileErrorText(FileAction action, const std::filesystem::path& file, int errorNumber,
                          const PathNamer& nameOf) {
    // Creating a folder and locking a folder name an "Ordner"; every other action names a "Datei".
    const bool folder = action == FileAction::CreateFolder || action == FileAction::Lock;
    std::string text = std::string(folder ? "Ordner" : "Datei") + " „" +
                       (nameOf ? nameOf(file) : file.string()) + "“ " + Predicate(action);
    // Example: Write on "/tmp/a.xml" with ENOSPC gives "Datei „/tmp/a.xml“ kann nicht geschrieben
    // werden: Kein Speicherplatz mehr auf dem Datenträger". With 0, the sentence ends after the
    // predicate.
    if (errorNumber != 0)
        text += ": " + SystemErrorText(errorNumber);
    return text;
}

std::string ErrorText(const std::exception& error, const PathNamer& nameOf) {
    // Only a FileError built from an error number can be composed again. One built from a whole
    // message carries 0 here and keeps its text, and so does any error when no namer is given.
    if (const auto* fileError = dynamic_cast<const FileError*>(&error);
        fileError && fileError->errorNumber() != 0 && nameOf)
        return FileErrorText(fileError->action(), fileError->file(), fileError->errorNumber(), nameOf);
    return error.what();
}

} // namespace belegwart::platform

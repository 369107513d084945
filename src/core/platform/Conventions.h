#pragma once
// The rules that differ between Windows and POSIX wherever paths, tool scripts and class paths
// are composed. Composition code takes a Conventions so that it can be checked under both; only
// the POSIX one is ever run here.

#include <string>
#include <string_view>

namespace belegwart::platform {

class Conventions {
public:
    static const Conventions& Posix();
    static const Conventions& Windows();
    // The conventions of the system we run on.
    static const Conventions& Native() { return Posix(); }

    bool isWindows() const { return m_windows; }
    char separator() const { return m_separator; }
    // The Java launcher inside the Java folder: "bin/java" or "bin\java.exe".
    std::string_view launcher() const { return m_launcher; }
    // Appended to the whole invoice name: ".sh" or ".bat".
    std::string_view scriptSuffix() const { return m_scriptSuffix; }
    // Start of a script's first line: "cd " or "pushd ".
    std::string_view changeFolder() const { return m_changeFolder; }
    char classPathSeparator() const { return m_classPathSeparator; }
    // Line end of tool scripts: LF (a CR would reach the shell as part of a word) or CR LF.
    std::string_view scriptLineEnd() const { return m_scriptLineEnd; }

    // One word, quoted so that the script interpreter reads it back unchanged.
    std::string quote(std::string_view value) const;

    // A relative name written with "/" in the form of these conventions ("libs/a.jar").
    std::string native(std::string_view relative) const;
    // The folder with exactly one trailing separator appended unless it ends with one already;
    // an empty folder becomes the separator alone.
    std::string withTrailingSeparator(std::string_view folder) const;
    // The folder less one trailing separator, if it has one.
    std::string withoutTrailingSeparator(std::string_view folder) const;
    // The folder part of a file name, up to and including its last separator (Windows: or ":").
    std::string folderOf(std::string_view file) const;
    // The name with its extension (from the last "." after the last separator, Windows: or ":")
    // replaced by the suffix; a name without such a "." gets the suffix appended.
    std::string withSuffix(std::string_view file, std::string_view suffix) const;

private:
    Conventions(bool windows);

    bool m_windows;
    char m_separator;
    std::string m_launcher;
    std::string m_scriptSuffix;
    std::string m_changeFolder;
    char m_classPathSeparator;
    std::string m_scriptLineEnd;
    std::string m_folderDelimiters;
};

} // namespace belegwart::platform

/*
 * Gives each Conventions its fixed strings once, in the constructor. The methods only read them,
 * so the two shared instances never change after they are built.
 */
#include "core/platform/Conventions.h"

#include "core/platform/ShellQuoting.h"

namespace belegwart::platform {

Conventions::Conventions(bool windows)
    : m_windows(windows), m_separator(windows ? '\\' : '/'),
      m_launcher(windows ? "bin\\java.exe" : "bin/java"), m_scriptSuffix(windows ? ".bat" : ".sh"),
      m_changeFolder(windows ? "pushd " : "cd "), m_classPathSeparator(windows ? ';' : ':'),
      m_scriptLineEnd(windows ? "\r\n" : "\n"), m_folderDelimiters(windows ? "\\:" : "/") {}

const Conventions& Conventions::Posix() {
    // A function-local static is built once, on first use, even when several threads ask for it at
    // the same time.
    static const Conventions posix(false);
    return posix;
}

const Conventions& Conventions::Windows() {
    static const Conventions windows(true);
    return windows;
}

std::string Conventions::quote(std::string_view value) const {
    return m_windows ? QuoteWindows(value) : QuotePosix(value);
}

std::string Conventions::native(std::string_view relative) const {
    std::string result(relative);
    // Example for Windows: "libs/a.jar" becomes "libs\a.jar"; under POSIX the text is returned
    // unchanged.
    for (char& c : result)
        if (c == '/')
            c = m_separator;
    return result;
}

std::string Conventions::withTrailingSeparator(std::string_view folder) const {
    std::string result(folder);
    if (result.empty() || result.back() != m_separator)
        result += m_separator;
    return result;
}

std::string Conventions::withoutTrailingSeparator(std::string_view folder) const {
    // Only one separator is removed: "a//" becomes "a/".
    if (!folder.empty() && folder.back() == m_separator)
        folder.remove_suffix(1);
    return std::string(folder);
}

std::string Conventions::folderOf(std::string_view file) const {
    const auto last = file.find_last_of(m_folderDelimiters);
    // The delimiter itself is kept: "a/b.xml" gives "a/", Windows "C:x.xml" gives "C:", and a bare
    // "b.xml" gives an empty string.
    return last == std::string_view::npos ? std::string() : std::string(file.substr(0, last + 1));
}

std::string Conventions::withSuffix(std::string_view file, std::string_view suffix) const {
    const auto lastDelimiter = file.find_last_of(m_folderDelimiters);
    const auto dot = file.rfind('.');
    // A dot before the last separator belongs to a folder. With ".sh", "v1.2/invoice" gives
    // "v1.2/invoice.sh", while "in.xml" gives "in.sh".
    const bool hasExtension =
        dot != std::string_view::npos && (lastDelimiter == std::string_view::npos || dot > lastDelimiter);
    std::string result(hasExtension ? file.substr(0, dot) : file);
    result += suffix;
    return result;
}

} // namespace belegwart::platform

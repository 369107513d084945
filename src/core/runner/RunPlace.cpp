/*
 * Decides whether a tool run may work on the invoice where it lies or must work on a copy in a
 * private folder, and builds the ASCII names such a copy gets. The constructor tests the leaf
 * name, its length against the folder's limit, UTF-8 and writability, then whether the script or
 * any tool output name already exists beside the invoice; any hit sends the run to a copy. The
 * copy's name comes from FittingName, or from SafeName when the leaf is unsafe, bounded by
 * MaxRunNameBytes of the private folder.
 */
#include "core/runner/RunPlace.h"

#include "core/Error.h"
#include "core/platform/Files.h"
#include "core/platform/TextEncoding.h"

#include <array>
#include <utility>

namespace belegwart::runner {

namespace fs = std::filesystem;

namespace {

bool SafeChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '-' || c == '_';
}

bool Exists(const fs::path& path) {
    std::error_code ec;
    // symlink_status makes a link count by itself, even one pointing nowhere; a path that cannot
    // be examined counts as absent.
    return fs::exists(fs::symlink_status(path, ec));
}

} // namespace

bool RunPlace::IsSafeName(std::string_view name) {
    // Empty names and names that begin with "." or "-" fail, although both characters are allowed
    // further on.
    if (name.empty() || name.front() == '.' || name.front() == '-')
        return false;
    for (char c : name)
        if (!SafeChar(c))
            return false;
    return true;
}

std::size_t RunPlace::MaxRunNameBytes(const fs::path& folder) {
    const std::size_t limit = platform::MaxNameBytes(folder);
    // A limit of 255 gives 239; any limit of 32 or less gives 16.
    return limit > DerivedNameRoom + 16 ? limit - DerivedNameRoom : 16;
}

std::string RunPlace::FittingName(std::string_view name, std::size_t maxBytes) {
    if (name.size() <= maxBytes)
        return std::string(name);
    const std::size_t dot = name.rfind('.');
    // The extension is kept only when the last dot is not the first byte and the extension, dot
    // included, has at most 8 bytes: a 300-byte name ending ".xml" with maxBytes 239 keeps its
    // first 235 bytes and ".xml".
    const std::string_view extension = dot != std::string_view::npos && dot > 0 && name.size() - dot <= 8
                                           ? name.substr(dot)
                                           : std::string_view();
    std::size_t cut = maxBytes > extension.size() ? maxBytes - extension.size() : 0;
    // Not inside a character of several bytes.
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
        --cut;
    return std::string(name.substr(0, cut)) + std::string(extension);
}

std::string RunPlace::SafeName(std::string_view name, std::size_t maxBytes) {
    // Umlauts are matched before the byte test, since each of their UTF-8 bytes would otherwise
    // become "_".
    static const std::array<std::pair<std::string_view, std::string_view>, 7> spelt = {
        {{"ä", "ae"}, {"ö", "oe"}, {"ü", "ue"}, {"Ä", "Ae"}, {"Ö", "Oe"}, {"Ü", "Ue"}, {"ß", "ss"}}};
    std::string safe;
    for (std::size_t i = 0; i < name.size();) {
        bool done = false;
        for (const auto& [from, to] : spelt) {
            if (name.substr(i).starts_with(from)) {
                safe += to;
                i += from.size();
                done = true;
                break;
            }
        }
        if (done)
            continue;
        const auto c = static_cast<unsigned char>(name[i]);
        // One "_" for each character, also one of several bytes.
        std::size_t length = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        length = std::min(length, name.size() - i);
        safe += SafeChar(name[i]) ? name[i] : '_';
        i += length;
    }
    // Every character is safe by now, so only an empty result or a leading "." or "-" gets here:
    // ".xml" becomes "Rechnung.xml".
    if (!IsSafeName(safe))
        safe = "Rechnung" + safe;
    return FittingName(safe, maxBytes);
}

RunPlace::RunPlace(const fs::path& invoice, const std::vector<std::string>& suffixes,
                   const platform::Conventions& conventions) {
    const fs::path absolute = fs::absolute(invoice);
    const std::string given = absolute.string();
    const std::string leaf = absolute.filename().string();

    // A name near the file system's limit leaves no room for the names the tools derive from it.
    // A folder whose name is not UTF-8 cannot be named to the engine (JSON carries Unicode only).
    bool copy = !IsSafeName(leaf) || leaf.size() > MaxRunNameBytes(absolute.parent_path()) ||
                !platform::IsValidUtf8(given) || !platform::FolderWritable(absolute.parent_path());
    // The script is written beside the invoice as well, so an existing file of its name also
    // forces a copy.
    copy = copy || Exists(given + std::string(conventions.scriptSuffix()));
    for (const std::string& suffix : suffixes)
        copy = copy || Exists(conventions.withSuffix(given, suffix));
    if (!copy) {
        m_invoice = given;
        return;
    }

    m_folder.emplace();
    // The room is measured in the private folder, whose file system may have another limit than
    // the invoice's.
    const std::size_t room = MaxRunNameBytes(m_folder->path());
    const fs::path copied =
        m_folder->path() / (IsSafeName(leaf) ? FittingName(leaf, room) : SafeName(leaf, room));
    std::error_code ec;
    fs::copy_file(absolute, copied, ec);
    if (ec)
        throw FileError(FileAction::Copy, absolute, ec.value());
    m_invoice = copied.string();
}

} // namespace belegwart::runner

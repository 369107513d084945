/*
 * Collects the invoice files of a folder and, when recursive, of its sub-folders, searching each
 * folder only once by the identity platform::IdentityOf gives it. The search runs in rounds:
 * folders reached as plain directories are drained from a stack, then the symbolic links met in
 * that round are sorted and followed, and any new folder they lead to starts another round. The
 * lists are sorted at the end, so the stack's order never shows.
 */
#include "core/workflow/InvoiceFolder.h"

#include "core/platform/Files.h"

#include <algorithm>
#include <map>
#include <system_error>

namespace belegwart::workflow {

namespace fs = std::filesystem;

namespace {

bool IsInvoiceName(const fs::path& name) {
    std::string ext = name.extension().string();
    // Lower-cases ASCII letters only, so "A.PdF" gives ".pdf" and matches; bytes above 127 stay as
    // they are.
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    return ext == ".xml" || ext == ".pdf";
}

bool Hidden(const fs::path& name) {
    const std::string text = name.filename().string();
    return !text.empty() && text[0] == '.';
}

} // namespace

InvoiceFolderScan ScanInvoiceFolder(const fs::path& folder, bool recursive) {
    InvoiceFolderScan scan;
    std::map<platform::FileIdentity, fs::path> searched;
    // A folder reached under its own name is searched under it; links come after every such one.
    std::vector<fs::path> pending;
    std::vector<fs::path> links;
    // A path whose identity cannot be read is dropped without a trace. A second arrival at a known
    // folder is recorded as skipped, together with the name it was first searched under.
    const auto follow = [&](const fs::path& path, bool link) {
        const auto identity = platform::IdentityOf(path);
        if (!identity)
            return;
        const auto [known, added] = searched.emplace(*identity, path);
        if (added)
            pending.push_back(path);
        else
            scan.skipped.push_back({path, known->second, link});
    };
    follow(folder, false);
    if (pending.empty())
        pending.push_back(folder); // cannot even be looked at: said below as unreadable
    while (!pending.empty()) {
        while (!pending.empty()) {
            const fs::path current = pending.back();
            pending.pop_back();
            scan.folders.push_back(current);
            std::error_code ec;
            fs::directory_iterator it(current, ec);
            // An error while stepping stops this folder's listing, but the invoices found before
            // it are kept.
            for (const fs::directory_iterator end; !ec && it != end; it.increment(ec)) {
                const fs::directory_entry& entry = *it;
                if (Hidden(entry.path()))
                    continue;
                std::error_code statError;
                // is_directory and is_regular_file follow links, so a link to a folder or to an
                // XML file counts as one. A failed stat reads as false, and the entry is passed
                // over.
                if (entry.is_directory(statError)) {
                    if (!recursive)
                        continue;
                    if (entry.is_symlink(statError))
                        links.push_back(entry.path());
                    else
                        follow(entry.path(), false);
                } else if (IsInvoiceName(entry.path()) && entry.is_regular_file(statError)) {
                    scan.invoices.push_back(entry.path());
                }
            }
            if (ec)
                scan.unreadable.push_back({current, ec.value()});
        }
        // Sorting makes the choice stable when two links lead to the same folder: the first by
        // name is searched and the other is skipped.
        std::sort(links.begin(), links.end());
        for (const fs::path& link : links)
            follow(link, true);
        links.clear();
    }
    // Component by component: a folder's files and its sub-folders' files in one name order.
    std::sort(scan.invoices.begin(), scan.invoices.end());
    const auto byPath = [](const auto& a, const auto& b) { return a.entry < b.entry; };
    std::sort(scan.skipped.begin(), scan.skipped.end(), byPath);
    std::sort(scan.unreadable.begin(), scan.unreadable.end(),
              [](const auto& a, const auto& b) { return a.folder < b.folder; });
    return scan;
}

} // namespace belegwart::workflow

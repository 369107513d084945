#pragma once
// The invoices of a folder, with its sub-folders on request: each folder is searched once, known
// by device and inode, so that links to a folder already searched (a link to ".", a loop through
// "..") neither repeat files nor run on for ever. A folder that cannot be read is named and the
// search goes on with the others.

#include <filesystem>
#include <vector>

namespace belegwart::workflow {

struct InvoiceFolderScan {
    // Files "*.xml" and "*.pdf" (any letter case), names starting with "." left out, ordered by
    // name component by component.
    std::vector<std::filesystem::path> invoices;
    // Every folder searched, the given one first.
    std::vector<std::filesystem::path> folders;

    struct Unreadable {
        std::filesystem::path folder;
        int errorNumber = 0;
    };
    std::vector<Unreadable> unreadable; // the given folder itself too, when it cannot be read

    // An entry not followed because it leads to a folder already searched.
    struct Skipped {
        std::filesystem::path entry;
        std::filesystem::path sameAs; // the folder searched under that name
        bool link = false;            // a symbolic link (else the same folder mounted twice)
    };
    std::vector<Skipped> skipped;
};

InvoiceFolderScan ScanInvoiceFolder(const std::filesystem::path& folder, bool recursive);

} // namespace belegwart::workflow

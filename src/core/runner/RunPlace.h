#pragma once
// Where a tool run writes its files. Normally beside the invoice. The run moves to a copy of
// the invoice in a private temporary folder when working beside it would be unsafe or fail:
// a file of one of the names the run writes is already there (it would be overwritten and
// deleted), the folder is not writable, its path is not UTF-8 (the engine protocol's JSON
// cannot name it), or the name holds anything but ASCII letters, digits,
// ".", "-" and "_" (the validator names its reports from the file's URI, so "Rechnung 1.xml"
// would come back as "Rechnung%201-report.xml"). The copy gets a safe ASCII form of the name.
// The private folder goes away with this object; the invoice itself is only ever read.

#include "core/platform/Conventions.h"
#include "core/platform/PrivateFolder.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace belegwart::runner {

using platform::PrivateFolder;

class RunPlace {
public:
    // The run for an invoice file; suffixes are those of the files that the tools write
    // (e.g. "-report.xml"), the script name is added by the conventions. Throws FileError when
    // a copy is needed and cannot be made.
    RunPlace(const std::filesystem::path& invoice, const std::vector<std::string>& suffixes,
             const platform::Conventions& conventions);

    // The invoice file I that the run works on: the given one or its private copy.
    const std::string& invoice() const { return m_invoice; }
    bool isPrivateCopy() const { return m_folder.has_value(); }

    // What the tools add to an invoice's name at most ("-report.html" for ".xml", a script's
    // suffix): a name for a tool run must leave this much room below the file system's limit.
    static constexpr std::size_t DerivedNameRoom = 16;
    // The longest name of an invoice for a tool run in the folder.
    static std::size_t MaxRunNameBytes(const std::filesystem::path& folder);

    // True when the name is safe to be written into scripts and URIs as it is.
    static bool IsSafeName(std::string_view name);
    // A safe form of the name: umlauts spelt out, anything else unsafe as "_"; at most maxBytes
    // long (see FittingName).
    static std::string SafeName(std::string_view name, std::size_t maxBytes = 255 - DerivedNameRoom);
    // The name itself when it has at most maxBytes, otherwise its beginning and its extension,
    // cut between characters, together maxBytes long.
    static std::string FittingName(std::string_view name, std::size_t maxBytes);

private:
    std::optional<PrivateFolder> m_folder;
    std::string m_invoice;
};

} // namespace belegwart::runner

#pragma once
// Whether an XML file carries a document type declaration. The renderings refuse such files
// before any Java tool reads them: a DOCTYPE is where external entities, external DTDs and
// parameter entities come from, and no invoice needs one (the validator rejects it too).

#include <filesystem>

namespace belegwart::runner {

// True when "<!DOCTYPE" stands in the prolog, before the first element: after the XML
// declaration, comments, processing instructions and white space. Zero bytes are skipped, so
// UTF-16 and UTF-32 files are judged like UTF-8 ones. A file that cannot be read counts as
// having none (the tool run then reports the problem itself).
bool HasDocumentTypeDeclaration(const std::filesystem::path& file);

} // namespace belegwart::runner

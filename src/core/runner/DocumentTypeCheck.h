#pragma once
// The renderings refuse a file with a document type declaration before any Java tool reads it:
// a DOCTYPE is where external entities, external DTDs and parameter entities come from, and no
// invoice needs one (the validator rejects it too). The file is judged as libxml2 parses it, so
// that no encoding (UTF-16, EBCDIC, ...) hides a declaration; a prolog that libxml2 cannot read
// is refused as well, since nothing then says that it holds no declaration.

#include <filesystem>
#include <optional>
#include <string>

namespace belegwart::runner {

// The whole output of a refused rendering, or nothing when the file may be rendered.
std::optional<std::string> RenderingRefusal(const std::filesystem::path& file);

} // namespace belegwart::runner

#pragma once
// The German page at "/" with its script and style sheet (src/server/page/), all served by the
// server itself.

#include "core/text/EmbeddedFile.h"

#include <optional>
#include <string>
#include <vector>

namespace belegwart::server {

struct PageFile {
    const char* contentType;
    std::string body;
};

// The page's files (src/server/page/), compiled in.
const std::vector<text::EmbeddedFile>& PageFiles();

// The file for a path of the page ("/", "/index.html", "/app.js", "/app.css"), or nothing.
std::optional<PageFile> PageAsset(const std::string& path);

// The page's Content-Security-Policy: its own script and style only; the invoice's rendering is
// shown in a sandboxed frame that runs no script.
inline constexpr const char* PagePolicy =
    "default-src 'none'; script-src 'self'; style-src 'self' 'unsafe-inline'; img-src 'self' data: blob:; "
    "connect-src 'self'; frame-src 'self' blob:; base-uri 'none'; form-action 'none'; frame-ancestors 'none'";

} // namespace belegwart::server

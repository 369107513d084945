/*
 * Answers the page's four paths from files compiled into the program. A fixed table gives each
 * path its embedded file and content type, and the file's text is copied into the answer.
 */
#include "server/WebPage.h"

#include "core/text/EmbeddedFile.h"

namespace belegwart::server {

std::optional<PageFile> PageAsset(const std::string& path) {
    struct Route {
        const char* path;
        const char* file;
        const char* contentType;
    };
    static constexpr Route Routes[] = {
        {"/", "index.html", "text/html; charset=utf-8"},
        {"/index.html", "index.html", "text/html; charset=utf-8"},
        {"/app.js", "app.js", "text/javascript; charset=utf-8"},
        {"/app.css", "app.css", "text/css; charset=utf-8"},
    };
    for (const Route& route : Routes)
        if (path == route.path)
            if (const auto text = text::EmbeddedText(PageFiles(), route.file))
                return PageFile{route.contentType, std::string(*text)};
    // Unknown paths give nothing, and so does a listed path whose file is missing from
    // PageFiles().
    return std::nullopt;
}

} // namespace belegwart::server

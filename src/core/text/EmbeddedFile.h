#pragma once
// A file of the source tree compiled into the program (cmake/Embed.cmake): the rule message
// tables, the server's page, the report style sheet.

#include <optional>
#include <string_view>
#include <vector>

namespace belegwart::text {

struct EmbeddedFile {
    std::string_view file; // "app.js"
    std::string_view text; // the file's text as it is
};

// The text of the file of that name among them, or nothing.
inline std::optional<std::string_view> EmbeddedText(const std::vector<EmbeddedFile>& files,
                                                    std::string_view name) {
    for (const EmbeddedFile& file : files)
        if (file.file == name)
            return file.text;
    return std::nullopt;
}

} // namespace belegwart::text

#include "core/workflow/FileUrl.h"

#include "core/text/PercentEncoding.h"

namespace belegwart::workflow {

std::string FileUrlFromPath(const std::filesystem::path& path) {
    const std::string absolute = std::filesystem::absolute(path).lexically_normal().string();
    return "file://" + text::PercentEncoded(absolute, "/");
}

} // namespace belegwart::workflow

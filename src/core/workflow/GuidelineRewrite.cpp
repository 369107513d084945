#include "core/workflow/GuidelineRewrite.h"

#include "core/text/StringList.h"
#include "core/workflow/StringHelpers.h"

namespace belegwart::workflow {

namespace {

const std::string ClosingTag = "</RAM:ID>";

// The line with its identifier element replaced. Real ZUGFeRD files often carry the parent's
// closing tag (or more) on the same line; replacing such a line whole would break the XML.
std::string RewrittenLine(const std::string& line) {
    const std::string upper = UpperAscii(line);
    const std::string trimmed = TrimControl(upper);
    const auto start = upper.find(UpperAscii(GuidelineSearchText));
    const auto close = start == std::string::npos ? std::string::npos : upper.find(ClosingTag, start);
    const bool onlyTheElement =
        trimmed.rfind(UpperAscii(GuidelineSearchText), 0) == 0 && close != std::string::npos &&
        trimmed.size() >= ClosingTag.size() &&
        trimmed.compare(trimmed.size() - ClosingTag.size(), ClosingTag.size(), ClosingTag) == 0 &&
        trimmed.find(ClosingTag) == trimmed.size() - ClosingTag.size();
    if (onlyTheElement || close == std::string::npos) {
        return GuidelineReplacement;
    }
    return line.substr(0, start) + GuidelineReplacement + line.substr(close + ClosingTag.size());
}

} // namespace

bool RewriteGuidelineLine(const std::filesystem::path& file) {
    text::StringList lines;
    lines.loadFromFile(file);
    const int index = FindLineContaining(lines, GuidelineSearchText, 0);
    // A hit in line 0 (a file written on one line) is left alone on purpose.
    if (index <= 0) {
        return false;
    }
    auto& line = lines[static_cast<std::size_t>(index)];
    line = RewrittenLine(line);
    lines.saveToFile(file);
    return true;
}

} // namespace belegwart::workflow

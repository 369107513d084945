#include "core/workflow/HeadlessTestRunView.h"

#include "core/text/PrintableText.h"

namespace belegwart::workflow {

std::string HeadlessTestRunView::InfoLogText() const {
    // Every entry followed by a line end, as the window's log shows it; an entry may hold line
    // breaks of its own (captured tool output ends every line with CR LF).
    // Control characters inside a line (an escape sequence in a tool's output or a name) are
    // shown escaped, so the log drives no terminal it is shown on.
    std::string text;
    for (const auto& entry : m_infoLog) {
        std::size_t start = 0;
        for (std::size_t i = 0; i <= entry.size(); ++i) {
            if (i < entry.size() && entry[i] != '\r' && entry[i] != '\n')
                continue;
            text += text::Printable(std::string_view(entry).substr(start, i - start), text::Tabs::Kept);
            if (i == entry.size())
                break;
            if (entry[i] == '\r' && i + 1 < entry.size() && entry[i + 1] == '\n')
                ++i;
            text += '\n';
            start = i + 1;
        }
        text += '\n';
    }
    return text;
}

} // namespace belegwart::workflow

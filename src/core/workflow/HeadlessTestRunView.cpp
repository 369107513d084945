#include "core/workflow/HeadlessTestRunView.h"

namespace belegwart::workflow {

std::string HeadlessTestRunView::InfoLogText() const {
    // Every entry followed by a line end, as the window's log shows it; an entry may hold line
    // breaks of its own (captured tool output ends every line with CR LF).
    std::string text;
    for (const auto& entry : m_infoLog) {
        for (std::size_t i = 0; i < entry.size(); ++i) {
            if (entry[i] == '\r') {
                if (i + 1 < entry.size() && entry[i + 1] == '\n')
                    ++i;
                text += '\n';
            } else {
                text += entry[i];
            }
        }
        text += '\n';
    }
    return text;
}

} // namespace belegwart::workflow

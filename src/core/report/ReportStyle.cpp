/*
 * Hands out the three compiled-in style sheets by file name from ReportStyleFiles(); a name not
 * found there gives an empty view rather than an error.
 */
#include "core/report/ReportStyle.h"

namespace belegwart::report {

std::string_view ReportStyleSheet() {
    return text::EmbeddedText(ReportStyleFiles(), "report.css").value_or(std::string_view());
}

std::string_view OverviewStyleSheet() {
    return text::EmbeddedText(ReportStyleFiles(), "overview.css").value_or(std::string_view());
}

std::string_view WindowReportStyleSheet() {
    return text::EmbeddedText(ReportStyleFiles(), "window-report.css").value_or(std::string_view());
}

} // namespace belegwart::report

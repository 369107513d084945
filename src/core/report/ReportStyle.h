#pragma once
// The style of Belegwart's German report pages (style/report.css, compiled in): the validator's
// HTML report (distribution/scenarios/report.xsl carries the same rules), the command line's
// batch page and the window's report page, so that they look alike. Plain CSS for a <style>
// element.

#include "core/text/EmbeddedFile.h"

#include <string_view>
#include <vector>

namespace belegwart::report {

const std::vector<text::EmbeddedFile>& ReportStyleFiles();

// The text of style/report.css.
std::string_view ReportStyleSheet();
// The text of style/overview.css: what the command line's batch page adds to it.
std::string_view OverviewStyleSheet();
// The text of style/window-report.css: what the window's report page adds to it.
std::string_view WindowReportStyleSheet();

} // namespace belegwart::report

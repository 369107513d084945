#pragma once
// The style of Belegwart's German report pages: the validator's HTML report
// (distribution/scenarios/report.xsl carries the same rules), the command line's batch page and
// the window's report page, so that they look alike. Plain CSS for a <style> element.

namespace belegwart::report {

inline constexpr const char* ReportStyleSheet =
    R"(body { font-family: sans-serif; margin: 1.5em; color: #222; }
h1 { font-size: 1.5em; margin-bottom: 0.3em; }
table { border-collapse: collapse; margin-top: 1em; }
th, td { border: 1px solid #bbb; padding: 0.3em 0.6em; text-align: left; vertical-align: top; }
th { background: #eee; }
.verdict { font-size: 1.2em; font-weight: bold; padding: 0.5em 0.8em; display: inline-block; }
.accept { background: #d8f0d8; color: #1b5e20; }
.reject { background: #f8d7d7; color: #8b0000; }
.none { background: #fff3cd; color: #6b4f00; }
td.level-error { color: #8b0000; font-weight: bold; }
td.level-warning { color: #8a5a00; }
td.location { font-family: monospace; font-size: 0.85em; word-break: break-all; }
td.number { text-align: right; }
table.findings { margin: 0.3em 0 0.3em 0; width: 100%; }
table.findings td, table.findings th { font-size: 0.9em; }
.problem { color: #8b0000; }
)";

} // namespace belegwart::report

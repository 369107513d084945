#pragma once
// What a validator's XML report says about an invoice: the assessment (accept or reject) and
// the number of findings by level. The report is the KoSIT report format ("rep:report" in
// the namespace http://www.xoev.de/de/validator/varl/1); the verdict is read from
// rep:report/rep:assessment, never from the tool's exit code or the report's "valid" flag.

#include <string>
#include <string_view>

namespace belegwart::report {

enum class Verdict {
    None,     // no report, or text that is not a report with an assessment
    Accepted, // rep:assessment/rep:accept
    Rejected, // rep:assessment/rep:reject
};

// Findings are counted by their effective level, the one the scenario gives them: the
// attribute bw:effectiveLevel (namespace urn:belegwart:report) of a rep:message, else its
// @level (reports of other validators, which hold the rule's own flag there).
struct ReportSummary {
    Verdict verdict = Verdict::None;
    int errors = 0;   // rep:message with effective level "error" (or "fatal")
    int warnings = 0; // rep:message with effective level "warning"
    // The validator could not read the document (no XML, not well-formed, a DOCTYPE): what the
    // KoSIT daemon answers 422 for, not 406. `note` says why, in German.
    bool unreadable = false;
    std::string note{};
};

class ValidationReport {
public:
    ValidationReport() = delete;

    // Reads the report text (UTF-8, as the runner hands it back). Empty or broken text is an
    // outcome, not an error: it gives Verdict::None with no findings counted.
    static ReportSummary Read(std::string_view _ReportXML);

    // Prepares the XML library for use from several threads; call once before starting them.
    static void InitForThreads();
};

} // namespace belegwart::report

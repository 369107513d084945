#pragma once
// Why the XRechnung check rejected a document without a counted finding: no scenario of the
// rule set took it, and the document's kind says why (an order, ZUGFeRD 1.0, a profile that is
// no invoice under EN 16931, an XRechnung version whose rules are not installed, an unknown or
// missing identifier). A rejection with findings needs no such line.

#include "core/report/ValidationReport.h"
#include "core/workflow/DocumentKind.h"

#include <string>

namespace belegwart::workflow {

// German, one line; empty when the verdict is no rejection or findings were counted.
// ruleSetName is "2.3.1" or "3.0.1".
std::string RejectionReason(const DocumentKind& kind, const report::ReportSummary& report,
                            const std::string& ruleSetName);

// For an XRechnung version whose rules are not installed ("XRechnung 2.2: kein Regelwerk für
// diese Version installiert (installiert: 2.3.1, 3.0.1)"); empty otherwise.
std::string VersionNote(const DocumentKind& kind);

} // namespace belegwart::workflow

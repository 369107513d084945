#pragma once
// The two verdicts at the top of the report page of a ZUGFeRD/Factur-X invoice: its own
// profile's and the XRechnung rules', each in one line, the profile's findings under it.

#include "core/report/ValidationReport.h"
#include "core/workflow/InvoiceTestRun.h"
#include "core/workflow/ReportPageNotes.h"

#include <string>

namespace belegwart::workflow {

// Nothing is added for a document without a profile of its own. ruleSetName: "2.3.1"/"3.0.1".
void AddVerdictLines(ReportPageNotes& notes, const InvoiceTestRunResult& result,
                     const std::string& ruleSetName);

// "XRechnung 2.3.1 (nur für Rechnungen an öffentliche Auftraggeber): abgelehnt – 3 Fehler".
std::string XRechnungVerdictLine(const std::string& ruleSetName, const report::ReportSummary& summary);

} // namespace belegwart::workflow

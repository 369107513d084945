#pragma once
// The two verdicts at the top of the report page of a ZUGFeRD/Factur-X invoice: its own
// profile's and the XRechnung rules', each in one line, the profile's findings under it.

#include "core/report/BusinessTerms.h"
#include "core/report/ValidationReport.h"
#include "core/runner/ProfileCheckResult.h"
#include "core/workflow/InvoiceTestRun.h"
#include "core/workflow/ReportPageNotes.h"
#include "core/xml/XmlDocument.h"

#include <string>
#include <vector>

namespace belegwart::workflow {

// Nothing is added for a document without a profile of its own. ruleSetName: "2.3.1"/"3.0.1".
void AddVerdictLines(ReportPageNotes& notes, const InvoiceTestRunResult& result,
                     const std::string& ruleSetName);

// The invoice the places of findings read their line identifiers and indicators from; none for a
// file that is no XML or larger than the window reads for its values (the places then do without).
xml::XmlDocument InvoiceForPlaces(const std::string& file);

// Each finding's readable place (Place) from its location, an XPath or a schema error's
// "Zeile N, Spalte M"; left empty where it would say no more than the path.
void PlaceProfileFindings(std::vector<runner::ProfileFinding>& findings, const report::BusinessTerms& terms,
                          const xml::XmlDocument& invoice);

// "XRechnung 2.3.1 (nur für Rechnungen an öffentliche Auftraggeber): abgelehnt – 3 Fehler".
std::string XRechnungVerdictLine(const std::string& ruleSetName, const report::ReportSummary& summary);

} // namespace belegwart::workflow

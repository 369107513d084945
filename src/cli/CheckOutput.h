#pragma once
// The line that the command line prints per checked file: German text, or one JSON object.

#include "core/workflow/InvoiceCheck.h"

#include <string>
#include <string_view>

namespace belegwart::cli {

// "FILE<TAB>XRechnung 3.0 (UBL)<TAB>Regelwerk 3.0.1<TAB>akzeptiert<TAB>0 Fehler<TAB>1 Warnung", no
// line end; for a profile that is no EN 16931 invoice one more field: its German message.
std::string FormatTextLine(const workflow::CheckOutcome& outcome);

// One line per finding, each ending in "\n": errors and warnings, with `details` information
// findings too. "  Fehler BR-CO-10: German text (Original: message) (Ort: Rechnungsposition 2 ›
// Gesamtpreis (netto) (BT-131); Invoice/InvoiceLine[2]/LineExtensionAmount)"; a rule without
// German text (its original is German already) shows only its message.
std::string FormatFindingLines(const workflow::CheckOutcome& outcome, bool details);

// The JSON object of workflow::OutcomeJson on one line.
std::string FormatJsonLine(const workflow::CheckOutcome& outcome);

// The JSON object of workflow::FindingJson on one line.
std::string FormatJsonFinding(const workflow::PlacedFinding& finding);

// "Fehler", "Warnung" or "Information".
const char* LevelText(report::FindingLevel level);

// A JSON string literal; each byte sequence that is not UTF-8 becomes U+FFFD.
std::string JsonString(std::string_view text);

// "akzeptiert", "abgelehnt" or "Prüfung nicht möglich".
const char* VerdictText(report::Verdict verdict);

} // namespace belegwart::cli

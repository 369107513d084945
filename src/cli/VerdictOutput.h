#pragma once
// The command line's words on why a file was rejected and on its profile verdict, on the line
// (the version column and the JSON fields are workflow::DocumentColumn and OutcomeJson).

#include "cli/CommandLine.h"
#include "core/workflow/InvoiceCheck.h"

#include <string>

namespace belegwart::cli {

// "\tGrund: …" for a rejection without findings, "\t" + note for an XRechnung version without
// installed rules; empty otherwise.
std::string ReasonFields(const workflow::CheckOutcome& outcome);

// "\tZUGFeRD-Profil EN 16931: gültig" for an invoice with a profile of its own; empty otherwise.
std::string ProfileVerdictField(const workflow::CheckOutcome& outcome);

// The profile's findings, one line each ("  Profil Fehler BR-52: … (Ort: …)"), errors and
// warnings, with `details` information findings too.
std::string ProfileFindingLines(const workflow::CheckOutcome& outcome, bool details);

} // namespace belegwart::cli

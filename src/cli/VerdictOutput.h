#pragma once
// The command line's words on what a file is and why it was rejected: the version column, the
// reason field of a rejection without findings, and their JSON fields.

#include "cli/CommandLine.h"
#include "core/workflow/InvoiceCheck.h"

#include <string>

namespace belegwart::cli {

// What the file is ("ZUGFeRD 2.x EN16931 (PDF)", "XRechnung 3.0 (UBL)"); the version
// detection's name when the document is of no known kind.
std::string DocumentColumn(const workflow::CheckOutcome& outcome);

// "\tGrund: …" for a rejection without findings, "\t" + note for an XRechnung version without
// installed rules; empty otherwise.
std::string ReasonFields(const workflow::CheckOutcome& outcome);

// ,"reason":… and ,"versionNote":… where there is one; empty otherwise.
std::string ReasonJson(const workflow::CheckOutcome& outcome);

// "\tZUGFeRD-Profil EN 16931: gültig" for an invoice with a profile of its own; empty otherwise.
std::string ProfileVerdictField(const workflow::CheckOutcome& outcome);

// The profile's findings, one line each ("  Profil Fehler BR-52: … (Ort: …)"), errors and
// warnings, with `details` information findings too.
std::string ProfileFindingLines(const workflow::CheckOutcome& outcome, bool details);

// ,"verdicts":[{XRechnung},{profile}] : one object per standard with its findings, for an
// invoice with a profile of its own; empty for any other (its one verdict is the object's).
std::string VerdictsJson(const workflow::CheckOutcome& outcome);

// Whether the file passes by the verdict the user asked for (see CliOptions::Judge). By
// default a profile verdict that could not be given (script runner) does not count.
bool PassedAsAsked(const workflow::CheckOutcome& outcome, CliOptions::Judge judge);

} // namespace belegwart::cli

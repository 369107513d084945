#pragma once
// The line that the command line prints per checked file: German text, or one JSON object.

#include "cli/InvoiceCheck.h"

#include <string>
#include <string_view>

namespace belegwart::cli {

// "FILE<TAB>VERSION<TAB>Regelwerk 3.0.1<TAB>akzeptiert<TAB>0 Fehler<TAB>1 Warnung", no line end;
// for a profile that is no EN 16931 invoice one more field: its German message.
std::string FormatTextLine(const CheckOutcome& outcome);

// {"file":…,"version":…,"ruleset":…,"accepted":true|false|null,"errors":…,"warnings":…,"written":[…]};
// for a profile that is no EN 16931 invoice "profile" and "profileMessage" before "written".
std::string FormatJsonLine(const CheckOutcome& outcome);

// A JSON string literal; bytes that are not UTF-8 become U+FFFD.
std::string JsonString(std::string_view text);

// "akzeptiert", "abgelehnt" or "Prüfung nicht möglich".
const char* VerdictText(report::Verdict verdict);

} // namespace belegwart::cli

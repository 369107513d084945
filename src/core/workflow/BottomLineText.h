#pragma once
// The bottom line in German, worded once for every front end: its headline, its sentence and
// what the reader should do.

#include "core/workflow/BottomLine.h"

#include <string>

namespace belegwart::workflow {

// "E-Rechnung gültig", "E-Rechnung ungültig", "Keine E-Rechnung", "Keine Rechnung",
// "Prüfung nicht möglich".
const char* BottomLineHeadline(BottomLineKind kind);

// A word for machines and style sheets: "gueltig", "ungueltig", "keine-e-rechnung",
// "keine-rechnung", "unmoeglich".
const char* BottomLineKey(BottomLineKind kind);

// "gültige E-Rechnung nach EN 16931 (Peppol BIS Billing 3.0)", "ungültige E-Rechnung
// (XRechnung 3.0, UBL): 4 Fehler", "keine E-Rechnung: ZUGFeRD-Profil MINIMUM (gilt als sonstige
// Rechnung)", "keine Rechnung: Bestellung (UBL Order)", "Prüfung nicht möglich: …".
std::string BottomLineSentence(const BottomLine& line);

// A count of files by kind, for the close of a batch: "1 gültige E-Rechnung", "2 ungültige
// E-Rechnungen", "1 sonstige Rechnung", "3 Dateien ohne Rechnung", "1 nicht prüfbar".
std::string BottomLineCount(BottomLineKind kind, int count);

// What to do: "Als E-Rechnung annehmen.", "Beim Rechnungssteller eine korrigierte Rechnung
// anfordern.", …
const char* BottomLineAdvice(const BottomLine& line);

// "nach dem eigenen Standard der Rechnung" or "nach den XRechnung-Regeln (öffentliche
// Auftraggeber)".
const char* DecisiveRulesText(DecisiveRules decisive);

} // namespace belegwart::workflow

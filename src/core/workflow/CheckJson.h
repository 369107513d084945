#pragma once
// The JSON object of one checked invoice, as `belegwart-cli --json` prints it and the server
// answers it. Keys are camelCase; "htmlReason"/"pdfReason" are also written under their former
// names "html_reason"/"pdf_reason" for one release. Text that is not UTF-8 (a file name from an
// old archive) is written with U+FFFD in place of each bad byte sequence: JSON cannot carry it.

#include "core/workflow/InvoiceCheck.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace belegwart::workflow {

// Keeps the keys in the order they were added, so that the line reads in a fixed order.
using Json = nlohmann::ordered_json;

// {"file":…,"version":"XRechnung 3.0 (UBL)","versionMember":"XRechnungVersion_30x_UBL","ruleset":…,
//  "accepted":true|false|null,"errors":…,"warnings":…,["profile","profileMessage",]"findings":[…],
//  ["reason",]["versionNote",]"findings":[…][,"verdicts":[{XRechnung},{profile}]],"written":[…]
//  [,"renderings":{…}]}
Json OutcomeJson(const CheckOutcome& outcome);

// {"kind":"gueltig"|"ungueltig"|"keine-e-rechnung"|"keine-rechnung"|"unmoeglich","headline":…,
//  "text":…,"advice":…,"standard":"peppol"|"xrechnung"|"zugferd"|"en16931"|null,"standardName":…|null,
//  "decidedBy":"eigener-standard"|"xrechnung","errors":…,"warnings":…[,"what":…]}
Json BottomLineJson(const BottomLine& line);

// Back from BottomLineJson's object; nothing when it is not one.
std::optional<BottomLine> BottomLineFromJson(const Json& json);

// What the file is ("ZUGFeRD 2.x EN16931 (PDF)", "XRechnung 3.0 (UBL)"); the version
// detection's name when the document is of no known kind.
std::string DocumentColumn(const CheckOutcome& outcome);

// {"rule":…,"level":"error","message":…,"messageDe":…,"location":"Invoice/…","field":"BT-131"|null,
//  "fieldName":…|null,"invoiceLine":2|null,"invoiceLineId":"4711",
//  "place":"Rechnungsposition 2 (4711) › Gesamtpreis (netto) (BT-131)"}
//  (the readable place, as in the lines); "messageDe", the rule's German text, only when the
//  original is not German already; "invoiceLineId", the line's identifier (BT-126), only when the
//  invoice gives one; "field" is the term at the place or the nearest one around it, "fieldName"
//  its German name or, without a term, that of the part of the invoice ("Rechnung insgesamt")
Json FindingJson(const PlacedFinding& finding);

// Compact text on one line; bytes that are not UTF-8 become U+FFFD.
std::string JsonText(const Json& json);

} // namespace belegwart::workflow

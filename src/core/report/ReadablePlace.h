#pragma once
// Where a finding lies in the invoice, in a form a person reads: the validator's XPath as
// element names, the invoice line it lies in, and the business term with its German label.
//
//     "/*:CrossIndustryInvoice[namespace-uri()='…'][1]/*:SupplyChainTradeTransaction[…][1]/
//      *:IncludedSupplyChainTradeLineItem[…][2]/…/*:LineTotalAmount[…][1]"
//  →  path
//  "CrossIndustryInvoice/SupplyChainTradeTransaction/IncludedSupplyChainTradeLineItem[2]/…/LineTotalAmount"
//     line  2, lineId "4711" (from the invoice), term "BT-131", termName "Gesamtpreis (netto)"
//     Text() "Rechnungsposition 2 (4711) › Gesamtpreis (netto) (BT-131)"

#include "core/report/BusinessTerms.h"
#include "core/xml/XmlDocument.h"

#include <string>
#include <string_view>

namespace belegwart::report {

struct ReadablePlace {
    std::string path;    // element names without namespace tests; positions other than 1 kept
    int invoiceLine = 0; // position of the invoice line the place lies in; 0: none
    std::string lineId;  // that line's identifier (BT-126) as the invoice writes it; empty: unknown
    std::string term;    // "BT-131", "BG-25" or empty
    // The term's German label; without a term, the name of a part of the invoice that has none
    // ("Rechnung insgesamt"); else empty.
    std::string termName;

    // "Rechnungsposition 2 (4711) › Gesamtpreis (netto) (BT-131)": the line and the term as far
    // as known; the path when neither is.
    std::string Text() const;
};

// The XPath of a report (any of the forms "*:Name[namespace-uri()='…'][n]", "Q{uri}Name[n]",
// "prefix:Name[n]", attributes "@name") as element names: "A/B[2]/C/@d". Predicates other than
// a position, and positions of 1, are left out. An empty text gives an empty path.
std::string SimplifyXPath(std::string_view xpath);

// The place of a finding. The term is the one read from the element at the location (in the
// table), else the first term the message names ("(BT-131)"), else a group read from the element,
// else the term or group of the nearest element around it (the root aside). With the invoice,
// the line's identifier is read, and an allowance is told from a charge by its indicator.
ReadablePlace MakeReadablePlace(std::string_view xpath, std::string_view message, const BusinessTerms& terms,
                                const xml::XmlDocument& invoice = {});

} // namespace belegwart::report

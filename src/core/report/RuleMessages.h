#pragma once
// The German text of a rule's message, for the rule sets whose messages are English (EN 16931,
// the UBL and CII syntax rules, Peppol, Factur-X). The tables are the files messages/*.tsv,
// compiled into the library, one line per rule: "BR-CO-10<TAB>Die Summe …". A key with "~" holds a
// form of the original text: "~Element '{}' is marked as not used in the given context." for the
// messages that share one rule name, "BR-66~Each Specified Trade …" for a rule set whose text of
// an id says something else than the others'. Each "{}" of a form stands for a non-empty part,
// which the German text takes over in the same order.
//
//     const std::string german = GermanMessage(finding.rule, finding.message); // empty: original only

#include <string>
#include <string_view>

namespace belegwart::report {

// The German text for the rule id ("BR-CO-10", compared exactly) and the original text: that of the
// id's first form the original matches as a whole (after a leading "[BR-CO-10]-" of its own), else
// the id's, else that of the first form without id the original matches; empty when there is
// none: the original is German already (XRechnung's BR-DE-…) or unknown.
std::string GermanMessage(std::string_view rule, std::string_view original = {});

} // namespace belegwart::report

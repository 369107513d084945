#pragma once
// The XRechnung rule sets the program checks with. Each has a name ("3.0.1"), a folder suffix
// of its configuration in the tool distribution ("30x") and the invoices it is made for. The
// window's radio group keeps its item index; everything else speaks of a RuleSet.
//
// Adding a rule set: a value here with its row in RuleSet.cpp, its configuration folder in the
// distribution (distribution/scenarios, checksums), and the window's radio item.

#include "core/xml/XRechnungVersion.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace belegwart::workflow {

enum class RuleSet { XRechnung231, XRechnung301 };

// In the order the window lists them.
inline constexpr std::array<RuleSet, 2> AllRuleSets{RuleSet::XRechnung231, RuleSet::XRechnung301};
// What a file is checked with when neither the user nor the invoice says otherwise.
inline constexpr RuleSet NewestRuleSet = RuleSet::XRechnung301;

// "2.3.1", "3.0.1".
const char* RuleSetName(RuleSet ruleSet);
// The rule set of a name as RuleSetName gives it; none for another text.
std::optional<RuleSet> ParseRuleSet(std::string_view name);
// "23x", "30x": the suffix of the rule set's configuration folder.
const char* RuleSetFolderSuffix(RuleSet ruleSet);
// The rule set an invoice of that version is made for; none where the version names no
// XRechnung version.
std::optional<RuleSet> RuleSetNamedBy(xml::TXRechnungVersion version);
// 2.3 invoices get the 2.3 rules, 3.0 invoices and everything else the newest rules.
RuleSet RuleSetFor(xml::TXRechnungVersion version);

// "2.3.1 oder 3.0.1": the names for a message that asks for one.
std::string RuleSetChoicesText();

// The window's radio item of a rule set and back (an index past the list means the newest).
int RuleSetIndex(RuleSet ruleSet);
RuleSet RuleSetAtIndex(int index);

} // namespace belegwart::workflow

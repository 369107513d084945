/*
 * Each RuleSet's name and folder suffix come from one table, Rows, indexed by the rule set's
 * position in AllRuleSets. RowOf relies on Rows listing the rule sets in the same order as
 * AllRuleSets, not on each row's ruleSet field. Parsing by name, mapping from an invoice version
 * and converting radio indexes all go through that table or AllRuleSets.
 */
#include "core/workflow/RuleSet.h"

namespace belegwart::workflow {

namespace {

struct RuleSetRow {
    RuleSet ruleSet;
    const char* name;
    const char* folderSuffix;
};

constexpr std::array<RuleSetRow, AllRuleSets.size()> Rows{{
    {RuleSet::XRechnung231, "2.3.1", "23x"},
    {RuleSet::XRechnung301, "3.0.1", "30x"},
}};

const RuleSetRow& RowOf(RuleSet ruleSet) {
    // RuleSetIndex never returns an index past the last row, so this lookup stays inside Rows.
    return Rows[static_cast<std::size_t>(RuleSetIndex(ruleSet))];
}

} // namespace

const char* RuleSetName(RuleSet ruleSet) {
    return RowOf(ruleSet).name;
}

std::optional<RuleSet> ParseRuleSet(std::string_view name) {
    for (const RuleSetRow& row : Rows)
        if (name == row.name)
            return row.ruleSet;
    return std::nullopt;
}

const char* RuleSetFolderSuffix(RuleSet ruleSet) {
    return RowOf(ruleSet).folderSuffix;
}

std::optional<RuleSet> RuleSetNamedBy(xml::TXRechnungVersion version) {
    switch (version) {
    // Both syntaxes of the 2.3.0 invoice versions are checked with the 2.3.1 rules.
    case xml::TXRechnungVersion::XRechnungVersion_230_UBL:
    case xml::TXRechnungVersion::XRechnungVersion_230_UNCEFACT:
        return RuleSet::XRechnung231;
    case xml::TXRechnungVersion::XRechnungVersion_30x_UBL:
    case xml::TXRechnungVersion::XRechnungVersion_30x_UNCEFACT:
        return RuleSet::XRechnung301;
    default:
        return std::nullopt;
    }
}

RuleSet RuleSetFor(xml::TXRechnungVersion version) {
    // Example: a version that names no XRechnung version gives nullopt here, so the newest rule
    // set, 3.0.1, is used.
    return RuleSetNamedBy(version).value_or(NewestRuleSet);
}

std::string RuleSetChoicesText() {
    std::string text;
    for (std::size_t i = 0; i < Rows.size(); ++i)
        text += (i == 0 ? "" : i + 1 == Rows.size() ? " oder " : ", ") + std::string(Rows[i].name);
    return text;
}

int RuleSetIndex(RuleSet ruleSet) {
    for (std::size_t i = 0; i < AllRuleSets.size(); ++i)
        if (AllRuleSets[i] == ruleSet)
            return static_cast<int>(i);
    // A value not found in AllRuleSets maps to the last index.
    return static_cast<int>(AllRuleSets.size()) - 1;
}

RuleSet RuleSetAtIndex(int index) {
    // An out-of-range index, such as -1 from a radio group with nothing selected, gives the newest
    // rule set.
    if (index < 0 || index >= static_cast<int>(AllRuleSets.size()))
        return NewestRuleSet;
    return AllRuleSets[static_cast<std::size_t>(index)];
}

} // namespace belegwart::workflow

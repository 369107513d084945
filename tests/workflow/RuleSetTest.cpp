#include "core/workflow/RuleSet.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace belegwart::workflow {
namespace {

// Every rule set is reachable by its name, from the window's item and from an invoice of its
// version; names and folders tell them apart.
TEST(RuleSet, EachRuleSetIsOneRowThatEveryFrontEndReachesTheSameWay) {
    std::set<std::string> names, folders;
    for (const RuleSet ruleSet : AllRuleSets) {
        EXPECT_EQ(ParseRuleSet(RuleSetName(ruleSet)), ruleSet);
        EXPECT_EQ(RuleSetAtIndex(RuleSetIndex(ruleSet)), ruleSet);
        names.insert(RuleSetName(ruleSet));
        folders.insert(RuleSetFolderSuffix(ruleSet));
        EXPECT_NE(RuleSetChoicesText().find(RuleSetName(ruleSet)), std::string::npos);
    }
    EXPECT_EQ(names.size(), AllRuleSets.size());
    EXPECT_EQ(folders.size(), AllRuleSets.size());
    EXPECT_EQ(RuleSetChoicesText(), "2.3.1 oder 3.0.1");
    for (const char* wrong : {"", "3.0", "3.0.2", "2.3.1 ", "1"})
        EXPECT_FALSE(ParseRuleSet(wrong)) << wrong;
    EXPECT_EQ(RuleSetAtIndex(-1), NewestRuleSet);
    EXPECT_EQ(RuleSetAtIndex(7), NewestRuleSet);
    EXPECT_EQ(RuleSetFor(xml::TXRechnungVersion::XRechnungVersion_230_UNCEFACT), RuleSet::XRechnung231);
    EXPECT_EQ(RuleSetFor(xml::TXRechnungVersion::XRechnungVersion_ReadingSupport_ZUGFeRDFacturX),
              NewestRuleSet);
    EXPECT_FALSE(RuleSetNamedBy(xml::TXRechnungVersion::XRechnungVersion_Unknown));
}

} // namespace
} // namespace belegwart::workflow

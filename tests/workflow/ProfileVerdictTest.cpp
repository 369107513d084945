#include "core/workflow/ProfileVerdict.h"

#include <gtest/gtest.h>

namespace belegwart::workflow {
namespace {

// Each failed PDF/A rule is one error of the verdict; a rule that failed more than once says
// how often.
TEST(ProfileVerdict, FailedPdfaRulesBecomeErrorsWithTheirCount) {
    ProfileVerdict verdict;
    verdict.Result.Checked = true;
    verdict.Result.Valid = true;
    verdict.FromPdf = true;
    verdict.Pdfa.Checked = true;
    verdict.Pdfa.Flavour = "PDF/A-3B";
    verdict.Pdfa.Declared = true;
    verdict.Pdfa.FailedRules = {{"6.1.3-1", "Kein Dateikennzeichen", 1},
                                {"6.2.11.4.1-1", "Schrift nicht eingebettet", 3}};
    AddPdfaFindings(verdict);
    EXPECT_FALSE(verdict.Result.Valid);
    EXPECT_EQ(verdict.Result.Errors, 2);
    ASSERT_EQ(verdict.Result.Findings.size(), 2u);
    EXPECT_EQ(verdict.Result.Findings[0].Rule, "PDF/A-3B 6.1.3-1");
    EXPECT_EQ(verdict.Result.Findings[0].Message, "Kein Dateikennzeichen");
    EXPECT_EQ(verdict.Result.Findings[1].Message, "Schrift nicht eingebettet (3-mal)");
}

} // namespace
} // namespace belegwart::workflow

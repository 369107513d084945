#include "cli/BatchProgress.h"
#include "core/workflow/CheckStage.h"

#include <gtest/gtest.h>

namespace belegwart::cli {
namespace {

using workflow::CheckStage;

// The test run's progress positions, as the window's bar shows them, name the stages.
TEST(BatchProgress, StagesFollowTheProgressPositions) {
    const std::pair<int, CheckStage> cases[] = {{0, CheckStage::Preparing},
                                                {5, CheckStage::Validation},
                                                {50, CheckStage::Html},
                                                {80, CheckStage::Pdf},
                                                {95, CheckStage::Finishing}};
    for (const auto& [position, stage] : cases)
        EXPECT_EQ(workflow::StageAtProgress(position), stage) << position;
    EXPECT_STREQ(workflow::CheckStageName(CheckStage::Pdf), "PDF-Darstellung");
}

TEST(BatchProgress, ALongFileIsNamedWithItsStage) {
    EXPECT_EQ(RunningFileText("/daten/gross.xml", "PDF-Darstellung", std::chrono::seconds(72)),
              "gross.xml (1:12): PDF-Darstellung");
    // A name cannot move the cursor on the progress line.
    EXPECT_EQ(RunningFileText("a\r\x1b[2Kb.xml", "Validierung", std::chrono::seconds(4)),
              "a??[2Kb.xml (0:04): Validierung");
}

} // namespace
} // namespace belegwart::cli

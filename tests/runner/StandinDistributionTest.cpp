/*
 * Checks that the StandinDistribution writes one file at each tool path the runner checks, and
 * that setting a tool's behaviour writes it into files under "java/standin", here "1" as FOP's
 * exit code.
 */
#include "support/StandinDistribution.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace belegwart::test {
namespace {

TEST(StandinDistribution, LaysOutEveryToolFile) {
    TempDir dir;
    StandinDistribution dist(dir.path());
    for (const std::string& file :
         {dist.javaPath() + "bin/java", dist.validatorPath() + "validationtool-1.5.0-java8-standalone.jar",
          dist.configurationPath("23x") + "scenarios.xml", dist.visualizationPath() + "xsl/xr-pdf.xsl",
          dist.fopPath() + "fop/build/fop.jar"})
        EXPECT_TRUE(platform::FileExists(file)) << file;
    dist.set(StandinTool::Fop, StandinToolBehaviour().withExit(1).withErr("kaputt\n"));
    EXPECT_EQ(ReadFile(dist.root() / "java/standin/fop.exit"), "1");
}

} // namespace
} // namespace belegwart::test

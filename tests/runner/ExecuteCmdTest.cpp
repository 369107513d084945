#include "core/runner/TXRechnungValidationHelperJava.h"

#include "core/platform/Files.h"
#include "core/runner/JavaOptions.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <string>
#include <vector>

namespace belegwart::runner {

class ExecuteCmdProbe {
public:
    static bool Run(TXRechnungValidationHelperJava& runner, const std::string& command,
                    const std::string& parameters = "") {
        return runner.ExecuteCmd(command, parameters);
    }
    static const std::vector<std::string>& Output(const TXRechnungValidationHelperJava& runner) {
        return runner.CmdOutput.lines();
    }
};

namespace {

using Lines = std::vector<std::string>;

TEST(ExecuteCmd, OneEntryPerLineInTheProgramFolderAndTheExitCodeDecides) {
    test::TempDir dir;
    const std::string script = (dir / "tool.sh").string();
    test::WriteFile(script, "echo \"$PWD\"\necho \"[$1]\" >&2\nexit ${2:-0}\n");
    TXRechnungValidationHelperJava runner;
    EXPECT_TRUE(ExecuteCmdProbe::Run(runner, script, "a b"));
    EXPECT_EQ(ExecuteCmdProbe::Output(runner),
              (Lines{platform::ExecutablePath().parent_path().string(), "[a b]"}));

    test::WriteFile(script, "echo kaputt\nexit 1\n");
    EXPECT_FALSE(ExecuteCmdProbe::Run(runner, script));
    EXPECT_EQ(ExecuteCmdProbe::Output(runner), (Lines{"kaputt"})); // the output of the last run only
}

// The JVM options reach every tool run through the launcher's variable; one the user has set
// is replaced, so it cannot turn the parsers' restrictions off.
TEST(ExecuteCmd, TheJavaOptionsAreInTheEnvironmentOfEveryRun) {
    test::TempDir dir;
    const std::string script = (dir / "tool.sh").string();
    test::WriteFile(script, "echo \"JDK_JAVA_OPTIONS=$JDK_JAVA_OPTIONS\"\n");
    ::setenv("JDK_JAVA_OPTIONS", "-Djavax.xml.accessExternalDTD=all", 1);
    TXRechnungValidationHelperJava runner;
    EXPECT_TRUE(ExecuteCmdProbe::Run(runner, script));
    ::unsetenv("JDK_JAVA_OPTIONS");
    EXPECT_EQ(ExecuteCmdProbe::Output(runner), (Lines{JavaOptionsEnvironment()}));
    // A heap limit from the machine's memory, at most 1.5 GB, bounds outside the heap, and an end
    // at once when the heap is full.
    const std::string heap = "-Xmx" + std::to_string(JavaHeapLimitMegabytes()) + "m";
    EXPECT_LE(JavaHeapLimitMegabytes(), 1536u);
    EXPECT_GE(JavaHeapLimitMegabytes(), 256u);
    EXPECT_EQ(JavaOptionsEnvironment(),
              "JDK_JAVA_OPTIONS=" + heap +
                  " -XX:MaxMetaspaceSize=128m -XX:ReservedCodeCacheSize=96m -XX:MaxDirectMemorySize=64m"
                  " -Djdk.nio.maxCachedBufferSize=262144"
                  " -XX:+ExitOnOutOfMemoryError -XX:TieredStopAtLevel=1 -Djavax.xml.accessExternalDTD= "
                  "-Djavax.xml.accessExternalSchema= "
                  "-Dxml.catalog.accessExternalEntity= -Dxml.catalog.accessExternalDocument=file,jar");
}

TEST(ExecuteCmd, AScriptThatIsNotThereGivesFalseAndNoOutput) {
    test::TempDir dir;
    TXRechnungValidationHelperJava runner;
    test::WriteFile(dir / "tool.sh", "echo alt\n");
    ExecuteCmdProbe::Run(runner, (dir / "tool.sh").string());
    EXPECT_FALSE(ExecuteCmdProbe::Run(runner, (dir / "missing.sh").string()));
    EXPECT_TRUE(ExecuteCmdProbe::Output(runner).empty());
    EXPECT_FALSE(ExecuteCmdProbe::Run(runner, dir.path().string())); // a folder is no script
}

} // namespace
} // namespace belegwart::runner

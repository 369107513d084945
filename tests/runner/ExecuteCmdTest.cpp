#include "core/runner/TXRechnungValidationHelperJava.h"

#include "core/platform/Files.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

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

#pragma once
// A stand-in distribution, a working folder for the invoices and a TMPDIR for the command line's
// runs, which must be empty again afterwards.

#include "CliRun.h"
#include "support/StandinDistribution.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace belegwart::test {

class CliFixture : public ::testing::Test {
protected:
    CliFixture() : dist(base.path()) {
        std::filesystem::create_directories(work);
        std::filesystem::create_directories(temp);
    }
    ~CliFixture() override { EXPECT_TRUE(std::filesystem::is_empty(temp)) << "a run left files in TMPDIR"; }

    // belegwart-cli in the working folder, with the stand-in distribution unless told otherwise;
    // input, when given, is its standard input.
    CliResult Run(std::vector<std::string> args, bool withDistribution = true,
                  const std::filesystem::path& input = {}) {
        if (withDistribution)
            args.insert(args.begin(), {"--distribution", dist.root().string()});
        return RunCli(args, work, temp, input);
    }
    void Put(const std::string& name, const std::string& bytes) { WriteFile(work / name, bytes); }

    TempDir base;
    StandinDistribution dist;
    std::filesystem::path work = base / "work";
    std::filesystem::path temp = base / "tmp";
};

} // namespace belegwart::test

/*
 * Checks how the tool folders are derived from the program's path and the chosen rule set.
 * ComposeFolderLayout builds every path, RecomposeForRun adjusts them for a run, and
 * RelocateContentFiles moves the temporary and content files. LocateFolderLayout chooses between a
 * tool folder beside the program and one under share, and ToolsPresent and ToolLines report on
 * three key files. StandinDistribution lays out a tool tree that one test then breaks file by
 * file.
 */
#include "core/workflow/FolderLayout.h"

#include "support/StandinDistribution.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace belegwart::workflow {
namespace {

TEST(FolderLayout, ComposedFromTheProgramFolderAndVersion) {
    // The program folder is the executable's directory without a trailing separator, and every
    // tool path is that folder plus Distribution/ plus a subfolder ending in a separator. Only the
    // validator configuration and visualisation folders depend on the rule set: 23x for 2.3.1, 30x
    // for 3.0.1.
    const FolderLayout l = ComposeFolderLayout("/opt/bw/belegwart", RuleSet::XRechnung231);
    EXPECT_EQ(l.ProgramFolder, "/opt/bw");
    EXPECT_EQ(l.DistributionBasePath, "/opt/bw/Distribution/");
    EXPECT_EQ(l.JavaRuntimeEnvironmentPath, "/opt/bw/Distribution/java/");
    EXPECT_EQ(l.ValidatorLibPath, "/opt/bw/Distribution/validator/");
    EXPECT_EQ(l.ValidatorConfigurationPath, "/opt/bw/Distribution/validator-configuration23x/");
    EXPECT_EQ(l.VisualizationLibPath, "/opt/bw/Distribution/visualization23x/");
    EXPECT_EQ(l.FopLibPath, "/opt/bw/Distribution/apache-fop/");
    // The temporary path and the three content files all sit in the program folder itself.
    EXPECT_EQ(l.TempPath, "/opt/bw");
    EXPECT_EQ(l.WebBrowserContentFilename, "/opt/bw/content.html");
    EXPECT_EQ(l.WebBrowserContentFilenameHtml, "/opt/bw/content2.html");
    EXPECT_EQ(l.WebBrowserContentFilenamePdf, "/opt/bw/content.pdf");

    const FolderLayout v30 = ComposeFolderLayout("/opt/bw/belegwart", RuleSet::XRechnung301);
    EXPECT_EQ(v30.ValidatorConfigurationPath, "/opt/bw/Distribution/validator-configuration30x/");
    EXPECT_EQ(v30.VisualizationLibPath, "/opt/bw/Distribution/visualization30x/");

    // In the root the program folder keeps its separator, so two follow each other.
    const FolderLayout root = ComposeFolderLayout("/belegwart", RuleSet::XRechnung231);
    EXPECT_EQ(root.ProgramFolder, "/");
    EXPECT_EQ(root.TempPath, "/");
    // Worked example: "/belegwart" gives program folder "/", so "/" plus "/Distribution/" is
    // "//Distribution/", while the content file keeps a single separator.
    EXPECT_EQ(root.DistributionBasePath, "//Distribution/");
    EXPECT_EQ(root.WebBrowserContentFilename, "/content.html");
}

TEST(FolderLayout, RunUsesOneVisualisationFolderForBothVersions) {
    FolderLayout l = ComposeFolderLayout("/opt/bw/belegwart", RuleSet::XRechnung231);
    // For a run the configuration folder still follows the rule set, but the visualisation folder
    // is the 30x one even under 2.3.1.
    RecomposeForRun(l, RuleSet::XRechnung231);
    EXPECT_EQ(l.ValidatorConfigurationPath, "/opt/bw/Distribution/validator-configuration23x/");
    EXPECT_EQ(l.VisualizationLibPath, "/opt/bw/Distribution/visualization30x/");
    RecomposeForRun(l, RuleSet::XRechnung301);
    EXPECT_EQ(l.ValidatorConfigurationPath, "/opt/bw/Distribution/validator-configuration30x/");
    EXPECT_EQ(l.VisualizationLibPath, "/opt/bw/Distribution/visualization30x/");

    // The new folder is given with a trailing separator; TempPath drops it, and the content files
    // go inside it.
    RelocateContentFiles(l, "/home/u/.local/share/Belegwart/");
    EXPECT_EQ(l.TempPath, "/home/u/.local/share/Belegwart");
    EXPECT_EQ(l.WebBrowserContentFilenamePdf, "/home/u/.local/share/Belegwart/content.pdf");
}

TEST(FolderLayout, ToolLinesAndPresenceFollowTheThreeKeyFiles) {
    test::TempDir dir;
    const std::string exe = (dir / "belegwart").string();
    {
        const FolderLayout l = ComposeFolderLayout(exe, RuleSet::XRechnung231);
        // With no tools, ToolLines gives five lines: the program folder, then the three key
        // folders each followed by 0, then the visualisation folder without a flag.
        EXPECT_FALSE(ToolsPresent(l));
        const auto lines = ToolLines(l);
        ASSERT_EQ(lines.size(), 5u);
        EXPECT_EQ(lines[0], dir.path().string());
        EXPECT_EQ(lines[1], l.JavaRuntimeEnvironmentPath + " 0");
        EXPECT_EQ(lines[2], l.ValidatorLibPath + " 0");
        EXPECT_EQ(lines[3], l.ValidatorConfigurationPath + " 0");
        EXPECT_EQ(lines[4], l.VisualizationLibPath);
    }
    test::StandinDistribution dist(dir.path());
    // Neither the visualisation nor the FOP folder count.
    std::filesystem::remove_all(dist.root() / "visualization23x");
    std::filesystem::remove_all(dist.root() / "apache-fop");
    const FolderLayout l = ComposeFolderLayout(exe, RuleSet::XRechnung231);
    EXPECT_TRUE(ToolsPresent(l));
    const auto lines = ToolLines(l);
    EXPECT_EQ(lines[1], l.JavaRuntimeEnvironmentPath + " -1");
    EXPECT_EQ(lines[2], l.ValidatorLibPath + " -1");
    EXPECT_EQ(lines[3], l.ValidatorConfigurationPath + " -1");

    // Each key file is removed and then restored, so each one alone decides presence; the
    // configuration key is the 23x scenarios.xml, matching the 2.3.1 layout.
    for (const char* key : {"java/bin/java", "validator/validationtool-1.5.0-java8-standalone.jar",
                            "validator-configuration23x/scenarios.xml"}) {
        const auto file = dist.root() / key;
        const auto saved = test::ReadFile(file);
        std::filesystem::remove(file);
        EXPECT_FALSE(ToolsPresent(l)) << key;
        test::WriteFile(file, saved);
    }
    // A link to the key file counts as the file.
    std::filesystem::rename(dist.root() / "java/bin/java", dist.root() / "java/bin/java.real");
    std::filesystem::create_symlink(dist.root() / "java/bin/java.real", dist.root() / "java/bin/java");
    EXPECT_TRUE(ToolsPresent(l));
}

TEST(FolderLayout, InstalledProgramFindsItsToolsUnderShareUnlessABuildsLieBesideIt) {
    test::TempDir dir;
    const auto bin = dir / "bin";
    std::filesystem::create_directories(bin);
    const std::string exe = (bin / "belegwart-cli").string();
    const std::string beside = (bin / "Distribution").string() + "/";
    // Nothing anywhere: the folder beside the program, where a build puts the tools.
    EXPECT_EQ(LocateFolderLayout(exe, RuleSet::XRechnung301).DistributionBasePath, beside);

    // With nothing beside the program, a Distribution folder under share, next to bin, is taken
    // once it exists; every tool path follows it, but TempPath stays the bin folder.
    const auto installed = dir / "share/belegwart/Distribution";
    std::filesystem::create_directories(installed);
    const FolderLayout l = LocateFolderLayout(exe, RuleSet::XRechnung301);
    const std::string base = installed.string() + "/";
    EXPECT_EQ(l.DistributionBasePath, base);
    EXPECT_EQ(l.JavaRuntimeEnvironmentPath, base + "java/");
    EXPECT_EQ(l.ValidatorLibPath, base + "validator/");
    EXPECT_EQ(l.ValidatorConfigurationPath, base + "validator-configuration30x/");
    EXPECT_EQ(l.VisualizationLibPath, base + "visualization30x/");
    EXPECT_EQ(l.FopLibPath, base + "apache-fop/");
    EXPECT_EQ(l.TempPath, bin.string());

    // A file named Distribution is no tool folder; a folder beside the program wins.
    test::WriteFile(bin / "Distribution", "");
    // A plain file named Distribution is ignored, so share still wins; once it is a folder, the
    // folder beside the program is chosen over share.
    EXPECT_EQ(LocateFolderLayout(exe, RuleSet::XRechnung301).DistributionBasePath, base);
    std::filesystem::remove(bin / "Distribution");
    std::filesystem::create_directories(bin / "Distribution");
    EXPECT_EQ(LocateFolderLayout(exe, RuleSet::XRechnung301).DistributionBasePath, beside);
}

} // namespace
} // namespace belegwart::workflow

#pragma once
// The folder layout of one test run: where the tool distribution lies, where the content
// files for the browsers go and where an extracted attachment is stored. The window composes
// it from its executable's folder; other front ends may compose or change it as they like,
// the test run only reads it (and rewrites the two version-dependent folders).

#include "core/workflow/RuleSet.h"

#include <string>
#include <vector>

namespace belegwart::workflow {

// Every folder path ends with "/", except ProgramFolder and TempPath.
struct FolderLayout {
    std::string ProgramFolder; // the executable's folder without trailing "/" (the root keeps it)
    std::string DistributionBasePath;
    std::string JavaRuntimeEnvironmentPath;
    std::string ValidatorLibPath;
    std::string ValidatorConfigurationPath;
    std::string VisualizationLibPath;
    std::string FopLibPath;
    std::string TempPath;                      // receives "zugfred.xml"
    std::string WebBrowserContentFilename;     // content.html: the validation report
    std::string WebBrowserContentFilenameHtml; // content2.html: the HTML rendering
    std::string WebBrowserContentFilenamePdf;  // content.pdf: the PDF rendering
    // When set, the Info log shows it after the five tool lines (e.g. where the content files went).
    std::string ContentFolderNote;
};

// The program folder of an executable path: everything up to the last "/", less that "/"
// unless it is the root ("/usr/bin/x" -> "/usr/bin", "/x" -> "/").
std::string ProgramFolderOf(const std::string& executablePath);
// The same with its trailing "/" ("/usr/bin/x" -> "/usr/bin/", "/x" -> "/").
std::string ProgramFolderWithSeparatorOf(const std::string& executablePath);

// The start-up composition: every field from the executable's path and the rule set.
FolderLayout ComposeFolderLayout(const std::string& executablePath, RuleSet ruleSet);

// Where an installed program keeps its tools, relative to its folder: "/usr/bin" ->
// "/usr/share/belegwart/Distribution/".
inline constexpr const char* InstalledDistributionFolder = "../share/belegwart/Distribution";

// ComposeFolderLayout, but a program without a "Distribution" folder beside it that is installed
// (InstalledDistributionFolder is a folder) uses the installed tools. Otherwise, the tools
// missing, the layout names the folder beside the program, where a build puts them.
FolderLayout LocateFolderLayout(const std::string& executablePath, RuleSet ruleSet);

// Points every tool folder into another distribution folder (trailing "/" added when missing).
void RebaseDistribution(FolderLayout& layout, const std::string& distributionFolder);

// Moves the content files and TempPath into another folder (no trailing "/" needed).
void RelocateContentFiles(FolderLayout& layout, const std::string& folder);

// The test run's recomposition: the configuration folder of the chosen version, and the one
// visualisation folder "visualization30x" for both versions.
void RecomposeForRun(FolderLayout& layout, RuleSet ruleSet);

// The key files whose presence decides whether the tools are installed.
std::string JavaLauncherFile(const FolderLayout& layout);
std::string ValidatorJarFile(const FolderLayout& layout);
std::string ScenariosFile(const FolderLayout& layout);

// True when the three key files exist (tested in this order, stopping at the first missing).
bool ToolsPresent(const FolderLayout& layout);

// The five tool lines of the Info log: the program folder, then Java, validator and
// configuration folder each with " -1" or " 0" for their key file, then the visualisation folder;
// then ContentFolderNote when it is set.
std::vector<std::string> ToolLines(const FolderLayout& layout);

} // namespace belegwart::workflow

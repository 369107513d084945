/*
 * Derives every folder and file path of a test run from the executable's path. ComposeFolderLayout
 * builds the first layout, and LocateFolderLayout may rebase it onto an installed distribution.
 * RelocateContentFiles and RecomposeForRun then change fields in place. The key-file helpers build
 * their paths from the current fields, so they reflect every earlier change.
 */
#include "core/workflow/FolderLayout.h"

#include "core/platform/Files.h"

#include <filesystem>

namespace belegwart::workflow {

// With no "/" in the path the result is empty, so ComposeFolderLayout yields bare names such as
// "content.html".
std::string ProgramFolderWithSeparatorOf(const std::string& executablePath) {
    const auto slash = executablePath.rfind('/');
    return slash == std::string::npos ? std::string() : executablePath.substr(0, slash + 1);
}

std::string ProgramFolderOf(const std::string& executablePath) {
    std::string folder = ProgramFolderWithSeparatorOf(executablePath);
    // The root, and a run of separators, keep their last "/".
    if (folder.size() > 1 && folder[folder.size() - 2] != '/') {
        folder.pop_back();
    }
    return folder;
}

FolderLayout ComposeFolderLayout(const std::string& executablePath, RuleSet ruleSet) {
    FolderLayout layout;
    const std::string folder = ProgramFolderOf(executablePath);
    const std::string withSeparator = ProgramFolderWithSeparatorOf(executablePath);
    const std::string version = RuleSetFolderSuffix(ruleSet);
    layout.ProgramFolder = folder;
    layout.DistributionBasePath = folder + "/" + "Distribution" + "/";
    layout.JavaRuntimeEnvironmentPath = layout.DistributionBasePath + "java/";
    layout.ValidatorLibPath = layout.DistributionBasePath + "validator/";
    layout.ValidatorConfigurationPath =
        layout.DistributionBasePath + "validator-configuration" + version + "/";
    layout.VisualizationLibPath = layout.DistributionBasePath + "visualization" + version + "/";
    layout.FopLibPath = layout.DistributionBasePath + "apache-fop/";
    layout.TempPath = folder;
    layout.WebBrowserContentFilename = withSeparator + "content.html";
    layout.WebBrowserContentFilenameHtml = withSeparator + "content2.html";
    layout.WebBrowserContentFilenamePdf = withSeparator + "content.pdf";
    return layout;
}

// Only paths that still begin with the old base are rewritten. For example,
// "/opt/b/Distribution/validator/" becomes "/srv/d/validator/" for "/srv/d". A path set elsewhere
// keeps its value, and TempPath and the content files are untouched.
void RebaseDistribution(FolderLayout& layout, const std::string& distributionFolder) {
    std::string base = distributionFolder;
    if (base.empty() || base.back() != '/')
        base += '/';
    const std::string old = layout.DistributionBasePath;
    for (std::string* path :
         {&layout.JavaRuntimeEnvironmentPath, &layout.ValidatorLibPath, &layout.ValidatorConfigurationPath,
          &layout.VisualizationLibPath, &layout.FopLibPath})
        if (path->rfind(old, 0) == 0)
            *path = base + path->substr(old.size());
    layout.DistributionBasePath = base;
}

FolderLayout LocateFolderLayout(const std::string& executablePath, RuleSet ruleSet) {
    FolderLayout layout = ComposeFolderLayout(executablePath, ruleSet);
    auto isFolder = [](const std::filesystem::path& p) {
        return platform::StatusOf(p).kind == platform::FileKind::Folder;
    };
    if (isFolder(layout.DistributionBasePath))
        return layout;
    // The installed folder is taken relative to the program folder and normalised, so "/usr/bin"
    // gives "/usr/share/belegwart/Distribution". RebaseDistribution then adds the trailing "/".
    const auto installed =
        (std::filesystem::path(layout.ProgramFolder) / InstalledDistributionFolder).lexically_normal();
    if (isFolder(installed))
        RebaseDistribution(layout, installed.string());
    return layout;
}

void RelocateContentFiles(FolderLayout& layout, const std::string& folder) {
    std::string base = folder;
    // Trailing separators are removed, but a lone "/" stays. So "/tmp/x//" gives TempPath "/tmp/x"
    // and "/tmp/x/content.html", and "/" gives "/content.html".
    while (base.size() > 1 && base.back() == '/') {
        base.pop_back();
    }
    const std::string withSeparator = base == "/" ? base : base + "/";
    layout.TempPath = base;
    layout.WebBrowserContentFilename = withSeparator + "content.html";
    layout.WebBrowserContentFilenameHtml = withSeparator + "content2.html";
    layout.WebBrowserContentFilenamePdf = withSeparator + "content.pdf";
}

void RecomposeForRun(FolderLayout& layout, RuleSet ruleSet) {
    // Built from the current DistributionBasePath, so it follows any earlier rebase. No other
    // field changes.
    layout.ValidatorConfigurationPath =
        layout.DistributionBasePath + "validator-configuration" + RuleSetFolderSuffix(ruleSet) + "/";
    // One visualisation folder serves both versions.
    layout.VisualizationLibPath = layout.DistributionBasePath + "visualization30x" + "/";
}

std::string JavaLauncherFile(const FolderLayout& layout) {
    return layout.JavaRuntimeEnvironmentPath + "bin/java";
}

std::string ValidatorJarFile(const FolderLayout& layout) {
    return layout.ValidatorLibPath + "validationtool-1.5.0-java8-standalone.jar";
}

std::string ScenariosFile(const FolderLayout& layout) {
    return layout.ValidatorConfigurationPath + "scenarios.xml";
}

bool ToolsPresent(const FolderLayout& layout) {
    return platform::FileExists(JavaLauncherFile(layout)) && platform::FileExists(ValidatorJarFile(layout)) &&
           platform::FileExists(ScenariosFile(layout));
}

std::vector<std::string> ToolLines(const FolderLayout& layout) {
    // Each key file is tested again here, independently of ToolsPresent. The flags therefore show
    // every file's state even when an earlier one is missing.
    auto flag = [](const std::string& file) { return platform::FileExists(file) ? " -1" : " 0"; };
    std::vector<std::string> lines = {
        layout.ProgramFolder,
        layout.JavaRuntimeEnvironmentPath + flag(JavaLauncherFile(layout)),
        layout.ValidatorLibPath + flag(ValidatorJarFile(layout)),
        layout.ValidatorConfigurationPath + flag(ScenariosFile(layout)),
        layout.VisualizationLibPath,
    };
    if (!layout.ContentFolderNote.empty()) {
        lines.push_back(layout.ContentFolderNote);
    }
    return lines;
}

} // namespace belegwart::workflow

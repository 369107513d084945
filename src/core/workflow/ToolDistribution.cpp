/*
 * Locates the tool distribution and reports what is missing from it. DistributionLayout starts
 * from the layout found beside the executable and, when a folder is given, rebases it onto that
 * folder's absolute path. MissingToolFiles recomposes that layout for every rule set and asks
 * runner::ToolScripts which files its scripts name but cannot find. MissingDistributionText turns
 * the resulting list into the German message with installation hints.
 */
#include "core/workflow/ToolDistribution.h"

#include "core/platform/Conventions.h"
#include "core/platform/Files.h"
#include "core/platform/Process.h"
#include "core/runner/ToolScripts.h"

#include <algorithm>
#include <filesystem>

namespace belegwart::workflow {

namespace fs = std::filesystem;

FolderLayout DistributionLayout(const std::string& distribution) {
    // The layout is first composed for the newest rule set; MissingToolFiles recomposes a copy of
    // it for each rule set.
    FolderLayout layout = LocateFolderLayout(platform::ExecutablePath().string(), NewestRuleSet);
    if (distribution.empty())
        return layout;
    // Tool scripts change their working folder, so a relative folder must not stay relative.
    RebaseDistribution(layout, fs::absolute(distribution).lexically_normal().string());
    return layout;
}

std::vector<std::string> MissingToolFiles(const FolderLayout& layout, bool validateOnly) {
    std::vector<std::string> missing;
    // A file named for several rule sets or operations is listed once, in the position where it
    // was first reported.
    const auto add = [&](const std::vector<std::string>& files) {
        for (const std::string& file : files)
            if (std::find(missing.begin(), missing.end(), file) == missing.end())
                missing.push_back(file);
    };
    for (const RuleSet ruleSet : AllRuleSets) {
        // A copy is recomposed per rule set, so the caller's layout stays unchanged.
        FolderLayout forVersion = layout;
        RecomposeForRun(forVersion, ruleSet);
        // The files the tool scripts actually name, not only those the runner tests first.
        const runner::ToolScripts scripts(platform::Conventions::Native(),
                                          {forVersion.JavaRuntimeEnvironmentPath, forVersion.ValidatorLibPath,
                                           forVersion.ValidatorConfigurationPath,
                                           forVersion.VisualizationLibPath, forVersion.FopLibPath});
        add(scripts.missingFiles(runner::ToolOperation::Validation));
        // With validateOnly, only the validation script's files are checked; the HTML and PDF
        // renderings are left out.
        if (!validateOnly) {
            add(scripts.missingFiles(runner::ToolOperation::Html));
            add(scripts.missingFiles(runner::ToolOperation::Pdf));
        }
    }
    return missing;
}

std::string MissingDistributionText(const std::string& program, const FolderLayout& layout,
                                    const std::vector<std::string>& missing) {
    std::string text = program + ": Die Werkzeug-Distribution in „" + layout.DistributionBasePath +
                       "“ fehlt oder ist unvollständig. Es fehlt:\n";
    for (const auto& file : missing)
        text += "  " + file + "\n";
    text += "Installation: im Projektordner „./start.sh“ ausführen (richtet alles ein) oder das\n"
            "Installationsskript der Distribution starten: „build/bin/Distribution/installtools.sh“";
    // The script name is appended to DistributionBasePath without a separator.
    const std::string script = layout.DistributionBasePath + "installtools.sh";
    // The concrete script path is only offered when that file exists.
    if (platform::FileExists(script))
        text += ", hier: „" + script + "“";
    text += ".\nEin anderer Ordner lässt sich mit --distribution ORDNER angeben.\n";
    return text;
}

} // namespace belegwart::workflow

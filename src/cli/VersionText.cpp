#include "cli/VersionText.h"

#include "cli/CheckJob.h"
#include "core/workflow/InstalledRules.h"

namespace belegwart::cli {

std::string VersionText(const std::string& distribution) {
    const workflow::FolderLayout layout = DistributionLayout(distribution);
    std::string text = std::string("belegwart-cli ") + BELEGWART_VERSION + "\nRegelwerke in " +
                       layout.DistributionBasePath + ":\n";
    for (const auto& line : workflow::InstalledRuleSetLines(layout))
        text += "  " + line + "\n";
    return text;
}

} // namespace belegwart::cli

/*
 * Forms the --version text by handing the program name, the build's BELEGWART_VERSION and the
 * distribution's layout to workflow::VersionText.
 */
#include "cli/VersionText.h"

#include "core/workflow/InstalledRules.h"
#include "core/workflow/ToolDistribution.h"

namespace belegwart::cli {

std::string VersionText(const std::string& distribution) {
    return workflow::VersionText("belegwart-cli", BELEGWART_VERSION,
                                 workflow::DistributionLayout(distribution));
}

} // namespace belegwart::cli

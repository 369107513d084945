#include "cli/VersionText.h"

#include "cli/CheckJob.h"
#include "core/workflow/InstalledRules.h"

namespace belegwart::cli {

std::string VersionText(const std::string& distribution) {
    return workflow::VersionText("belegwart-cli", BELEGWART_VERSION, DistributionLayout(distribution));
}

} // namespace belegwart::cli

#pragma once
// What --version prints: the program's version and the rule sets its distribution holds.

#include <string>

namespace belegwart::cli {

// "belegwart-cli 0.1.0\nRegelwerke in /…/Distribution/:\n  XRechnung 2.3.1: …\n…"
std::string VersionText(const std::string& distribution);

} // namespace belegwart::cli

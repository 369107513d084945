#pragma once
// Which rules a tool distribution holds, by the names their makers give them: the XRechnung
// configurations name their release in scenarios.xml ("Validator-Konfiguration XRechnung 3.0.2"),
// which is newer than the rule set's name in the program ("3.0.1") when KoSIT shipped a fix.

#include "core/workflow/FolderLayout.h"

#include <string>
#include <vector>

namespace belegwart::workflow {

struct InstalledRuleSet {
    std::string Label; // "XRechnung 3.0.1", "ZUGFeRD/Factur-X", "Peppol BIS Billing 3.0", "PDF/A"
    std::string Name;  // "Validator-Konfiguration XRechnung 3.0.2"; empty when not installed
};

// The configuration's own name from its scenarios.xml; empty when it is missing or unreadable.
std::string ConfigurationName(const FolderLayout& layout, RuleSet ruleSet);

// Every rule set the program can use, installed or not, in a fixed order.
std::vector<InstalledRuleSet> InstalledRuleSets(const FolderLayout& layout);

// "XRechnung 3.0.1: Validator-Konfiguration XRechnung 3.0.2", one line each ("… : nicht
// installiert" for a missing one), for --version and the Info log.
std::vector<std::string> InstalledRuleSetLines(const FolderLayout& layout);

// What --version prints: "belegwart-cli 0.1.0\nRegelwerke in /…/Distribution/:\n  XRechnung 2.3.1: …\n…"
std::string VersionText(const std::string& program, const std::string& version, const FolderLayout& layout);

} // namespace belegwart::workflow

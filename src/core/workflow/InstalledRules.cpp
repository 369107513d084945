/*
 * Reports which rule sets a tool distribution holds. InstalledRuleSets lists each XRechnung rule
 * set with the name that ConfigurationName reads from its scenarios.xml. It then adds the
 * ZUGFeRD/Factur-X, Peppol and PDF/A rules, judged only by whether their files or folders exist.
 * InstalledRuleSetLines and VersionText turn that list into text.
 */
#include "core/workflow/InstalledRules.h"

#include "core/platform/Files.h"
#include "core/workflow/InvoiceCheck.h"
#include "core/workflow/ProfileVerdict.h"
#include "core/xml/XmlDocument.h"
#include "core/xml/XmlNode.h"

#include <exception>

namespace belegwart::workflow {

namespace {

bool Installed(const std::string& path) {
    return platform::FileExists(path);
}

bool FolderThere(const std::string& path) {
    return platform::StatusOf(path).kind == platform::FileKind::Folder;
}

} // namespace

std::string ConfigurationName(const FolderLayout& layout, RuleSet ruleSet) {
    FolderLayout forVersion = layout;
    // Works on a copy, so recomposing the folders for this rule set leaves the caller's layout
    // unchanged; ScenariosFile then names that version's file.
    RecomposeForRun(forVersion, ruleSet);
    const std::string file = ScenariosFile(forVersion);
    if (!Installed(file))
        return {};
    try {
        const auto document = xml::XmlDocument::LoadFromFile(file);
        // The first child of the root whose local name is "name", in any namespace. A file without
        // one gives an empty name, as does any exception while loading.
        const xml::XmlNode name = document.DocumentElement().SelectSingleNode("*[local-name()='name']");
        return name ? name.InnerText() : std::string();
    } catch (const std::exception&) {
        return {};
    }
}

std::vector<InstalledRuleSet> InstalledRuleSets(const FolderLayout& layout) {
    std::vector<InstalledRuleSet> sets;
    for (const RuleSet ruleSet : AllRuleSets)
        sets.push_back(
            {std::string("XRechnung ") + RuleSetName(ruleSet), ConfigurationName(layout, ruleSet)});
    const std::string base = layout.DistributionBasePath;
    // Counted as installed only when both the checksum file and the rules folder are present.
    sets.push_back(
        {"ZUGFeRD/Factur-X", Installed(base + "profile-rules.sha256") && FolderThere(base + "profile-rules")
                                 ? "ZUGFeRD 2.3.2 / Factur-X 1.07 (Schemas und Schematron)"
                                 : ""});
    const std::string peppol = base + "peppol-rules/" + PeppolRelease + "/PEPPOL-EN16931-UBL.xslt";
    sets.push_back({"Peppol BIS Billing 3.0",
                    Installed(peppol) ? std::string("OpenPEPPOL-Regeln ") + PeppolRelease : std::string()});
    sets.push_back({"PDF/A", FolderThere(base + "verapdf") ? "veraPDF 1.26.2" : ""});
    return sets;
}

std::vector<std::string> InstalledRuleSetLines(const FolderLayout& layout) {
    std::vector<std::string> lines;
    for (const auto& set : InstalledRuleSets(layout))
        lines.push_back(set.Label + ": " + (set.Name.empty() ? "nicht installiert" : set.Name));
    return lines;
}

std::string VersionText(const std::string& program, const std::string& version, const FolderLayout& layout) {
    // A header line with the program, its version and the folder, followed by each rule set line
    // indented by two spaces; every line ends in a line feed.
    std::string text = program + " " + version + "\nRegelwerke in " + layout.DistributionBasePath + ":\n";
    for (const auto& line : InstalledRuleSetLines(layout))
        text += "  " + line + "\n";
    return text;
}

} // namespace belegwart::workflow

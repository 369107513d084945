/*
 * Builds the German line for an XRechnung rejection that counted no findings, taking the reason
 * from the document's kind. The reasons for a specific family end with NoScenario. A kind that
 * matches no such reason gets the general line, which names the rule set and the identifier.
 * VersionNote also serves on its own, for an XRechnung version whose rules are not installed.
 */
#include "core/workflow/RejectionReason.h"

namespace belegwart::workflow {

namespace {

// German opening and closing quotation marks around the text.
std::string Quoted(const std::string& text) {
    return "„" + text + "“";
}

constexpr const char* NoScenario = " – kein Prüfszenario der XRechnung-Regeln passt";

} // namespace

std::string VersionNote(const DocumentKind& kind) {
    // Only an XRechnung document whose version has no installed rules gets a note.
    if (kind.Family != DocumentFamily::XRechnung || XRechnungRulesInstalled(kind.XRechnungVersion))
        return {};
    // Versions before 3.0 are out of force (2.3 since February 2024, the others before).
    const bool outOfForce = !kind.XRechnungVersion.empty() && kind.XRechnungVersion[0] >= '0' &&
                            kind.XRechnungVersion[0] < '3' && kind.XRechnungVersion.find('.') == 1;
    // A version counts as out of force when it has a single digit from 0 to 2 before its first
    // dot: "2.2" does. "3.1" or "10.0" get only the part about missing rules.
    return "XRechnung " + kind.XRechnungVersion + ": " +
           (outOfForce ? "nicht mehr in Kraft (gültig ist XRechnung 3.0), " : "") +
           "kein Regelwerk für diese Version installiert (installiert: 2.3.1, 3.0.1)";
}

std::string RejectionReason(const DocumentKind& kind, const report::ReportSummary& report,
                            const std::string& ruleSetName) {
    // Any counted finding, or a verdict other than a rejection, means there is nothing to explain.
    if (report.verdict != report::Verdict::Rejected || report.errors > 0 || report.warnings > 0)
        return {};
    switch (kind.Family) {
    case DocumentFamily::OrderX:
        return "Order-X-Bestellung, keine Rechnung" + std::string(NoScenario);
    case DocumentFamily::Zugferd1:
        return "ZUGFeRD 1.0: keine Rechnung nach EN 16931" + std::string(NoScenario);
    case DocumentFamily::XRechnung:
        if (auto note = VersionNote(kind); !note.empty())
            return note + NoScenario;
        break;
    case DocumentFamily::FacturX:
        if (kind.Profile == FacturXProfile::Minimum || kind.Profile == FacturXProfile::BasicWl)
            return "Profil " + ProfileDisplayName(kind.Profile) +
                   ": keine vollständige Rechnung nach EN 16931" + NoScenario;
        break;
    case DocumentFamily::Unknown:
    case DocumentFamily::OtherXml:
    case DocumentFamily::Peppol:
    case DocumentFamily::En16931:
        // The checks run from coarse to fine: no root, then no syntax, then no identifier, then an
        // identifier no scenario knows.
        if (kind.Root.empty())
            return std::string("Kein lesbares XML-Dokument") + NoScenario;
        if (kind.Syntax.empty())
            return "Kein Rechnungsformat erkannt (Wurzelelement " + Quoted(kind.Root) + ")" + NoScenario;
        if (kind.Identifier.empty())
            return std::string("Keine Spezifikationskennung im Dokument") + NoScenario;
        return "Unbekannte Spezifikationskennung " + Quoted(kind.Identifier) + NoScenario;
    }
    // Reached by an XRechnung version with installed rules and by Factur-X profiles other than
    // MINIMUM and BASIC WL.
    return "Kein Prüfszenario des Regelwerks " + ruleSetName + " passt zur Kennung " +
           Quoted(kind.Identifier);
}

} // namespace belegwart::workflow

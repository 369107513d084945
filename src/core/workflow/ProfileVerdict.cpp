/*
 * Derives from a document's kind which of its own rules apply, and how their verdict reads.
 * PrepareProfileVerdict sets Applies, Title and Note. ProfileRulesFor gives the runner the profile
 * name, schema and sheets. After the check, AddPdfaFindings adds the PDF/A answer to the result,
 * and ProfileVerdictLine writes the report's one line from it. Paths are joined by concatenation
 * onto DistributionBasePath, so that path must end in a separator.
 */
#include "core/workflow/ProfileVerdict.h"

#include "core/workflow/StringHelpers.h"

namespace belegwart::workflow {

namespace {

// The resources of the installed XRechnung 3.0 configuration that are EN 16931's own (the UBL
// and CII schemas, the CEN rules).
constexpr const char* En16931Resources = "validator-configuration30x/resources/";

// For Peppol and plain EN 16931 documents the rules are named files, not a profile folder. CII
// takes the CEN CII schema and sheet. UBL picks the credit note or invoice schema by Syntax, then
// Peppol's two sheets or the CEN UBL sheet.
runner::ProfileRules NamedRulesFor(const DocumentKind& kind, const FolderLayout& layout) {
    const std::string resources = layout.DistributionBasePath + En16931Resources;
    runner::ProfileRules rules;
    rules.RulesFolder = layout.DistributionBasePath;
    if (kind.Syntax == "CII") {
        rules.Profile = "EN16931-CII";
        rules.Schema = resources + "cii/16b/xsd/CrossIndustryInvoice_100pD16B.xsd";
        rules.Sheets = {resources + "cii/16b/xsl/EN16931-CII-validation.xsl"};
        return rules;
    }
    // Any Syntax other than "UBL-Gutschrift", an empty one included, gets the invoice schema.
    rules.Schema = resources + (kind.Syntax == "UBL-Gutschrift" ? "ubl/2.1/xsd/maindoc/UBL-CreditNote-2.1.xsd"
                                                                : "ubl/2.1/xsd/maindoc/UBL-Invoice-2.1.xsd");
    if (kind.Family == DocumentFamily::Peppol) {
        rules.Profile = "PEPPOL";
        const std::string peppol = layout.DistributionBasePath + "peppol-rules/" + PeppolRelease + "/";
        // Both sheets are run: Peppol's copy of the CEN rules, then Peppol's own.
        rules.Sheets = {peppol + "CEN-EN16931-UBL.xslt", peppol + "PEPPOL-EN16931-UBL.xslt"};
    } else {
        rules.Profile = "EN16931-UBL";
        rules.Sheets = {resources + "ubl/2.1/xsl/EN16931-UBL-validation.xsl"};
    }
    return rules;
}

} // namespace

// Factur-X profiles map to a profile name under profile-rules. The XRechnung profile and no
// profile get no rules.
std::optional<runner::ProfileRules> ProfileRulesFor(const DocumentKind& kind, const FolderLayout& layout) {
    runner::ProfileRules rules;
    if (kind.Family == DocumentFamily::FacturX) {
        switch (kind.Profile) {
        case FacturXProfile::Minimum:
            rules.Profile = "MINIMUM";
            break;
        case FacturXProfile::BasicWl:
            rules.Profile = "BASIC-WL";
            break;
        case FacturXProfile::Basic:
            rules.Profile = "BASIC";
            break;
        case FacturXProfile::En16931:
            rules.Profile = "EN16931";
            break;
        case FacturXProfile::Extended:
            rules.Profile = "EXTENDED";
            break;
        case FacturXProfile::XRechnung:
        case FacturXProfile::None:
            return std::nullopt;
        }
    } else if (kind.Family == DocumentFamily::Zugferd1 && kind.Root == "CrossIndustryDocument") {
        rules.Profile = "ZUGFERD1";
    } else if (kind.Family == DocumentFamily::Peppol || kind.Family == DocumentFamily::En16931) {
        return NamedRulesFor(kind, layout);
    } else {
        return std::nullopt;
    }
    rules.RulesFolder = layout.DistributionBasePath + "profile-rules";
    // EN16931 and BASIC also run the CEN CII rules, beside the profile's own.
    if (rules.Profile == "EN16931" || rules.Profile == "BASIC")
        rules.CenSheet = layout.DistributionBasePath +
                         "validator-configuration30x/resources/cii/16b/xsl/EN16931-CII-validation.xsl";
    return rules;
}

// Families not named here (XRechnung, Order-X, unknown) leave Applies false and everything else
// empty.
ProfileVerdict PrepareProfileVerdict(const DocumentKind& kind) {
    ProfileVerdict verdict;
    if (kind.Family == DocumentFamily::FacturX && kind.Profile != FacturXProfile::XRechnung &&
        kind.Profile != FacturXProfile::None) {
        verdict.Applies = true;
        verdict.Title = "ZUGFeRD-Profil " + ProfileDisplayName(kind.Profile);
        // MINIMUM and BASIC WL are not full EN 16931 invoices, so their line carries that note.
        if (kind.Profile == FacturXProfile::Minimum || kind.Profile == FacturXProfile::BasicWl)
            verdict.Note = "keine Rechnung nach EN 16931";
    } else if (kind.Family == DocumentFamily::Peppol) {
        verdict.Applies = true;
        verdict.Title = std::string("Peppol BIS Billing 3.0 (Regeln ") + PeppolRelease + ")";
    } else if (kind.Family == DocumentFamily::En16931) {
        verdict.Applies = true;
        verdict.Title = "EN 16931 (" + std::string(kind.Syntax == "CII" ? "CII" : "UBL") +
                        ", ohne Regeln einer Spezifikation)";
    } else if (kind.Family == DocumentFamily::Zugferd1) {
        verdict.Applies = true;
        verdict.Title = "ZUGFeRD 1.0 " + kind.ProfileWord;
        verdict.Note = "keine Rechnung nach EN 16931";
        if (kind.Root != "CrossIndustryDocument")
            verdict.Result.Failure = "Vorabversion von ZUGFeRD 1.0; dafür sind keine Regeln veröffentlicht";
    }
    return verdict;
}

const char* ProfileVerdictWord(const ProfileVerdict& verdict) {
    // Checked is tested first, so an unchecked result never reads as valid or invalid, whatever
    // Valid holds.
    if (!verdict.Result.Checked)
        return "nicht geprüft";
    return verdict.Result.Valid ? "gültig" : "ungültig";
}

std::string ProfileVerdictLine(const ProfileVerdict& verdict) {
    if (!verdict.Applies)
        return {};
    std::string line = verdict.Title + ": " + ProfileVerdictWord(verdict);
    const auto& r = verdict.Result;
    // An unchecked result shows its failure reason. A checked one shows counts only when they are
    // not zero: "… ungültig – 3 Fehler, 1 Warnung".
    if (!r.Checked) {
        if (!r.Failure.empty())
            line += " (" + r.Failure + ")";
    } else if (r.Errors > 0 || r.Warnings > 0) {
        line += " – " + Counted(r.Errors, "Fehler", "Fehler") + ", " +
                Counted(r.Warnings, "Warnung", "Warnungen");
    }
    if (!verdict.Note.empty())
        line += " (" + verdict.Note + ")";
    // The PDF/A part comes after the note; Flavour "PDF/A-3B", when compliant, gives "(PDF/A-3B:
    // konform)".
    if (verdict.FromPdf) {
        const auto& p = verdict.Pdfa;
        if (!p.Checked)
            line += " (PDF/A nicht geprüft: " + p.Failure + ")";
        else if (!p.Declared)
            line += " (keine PDF/A-Datei)";
        else
            line += " (" + p.Flavour + (p.Compliant ? ": konform)" : ": nicht konform)");
    }
    return line;
}

void AddPdfaFindings(ProfileVerdict& verdict) {
    const auto& p = verdict.Pdfa;
    // Without an answer from the PDF/A check nothing is added; the line already says "PDF/A nicht
    // geprüft".
    if (!verdict.FromPdf || !p.Checked)
        return;
    auto& r = verdict.Result;
    const auto add = [&](std::string rule, std::string message) {
        // Each added finding is an error with the location "PDF" and empty remaining fields, and
        // makes the result invalid.
        r.Findings.push_back({"error", std::move(rule), "PDF", std::move(message), {}, {}});
        ++r.Errors;
        r.Valid = false;
    };
    if (!p.Declared)
        add("PDF/A", "Die PDF-Datei erklärt sich nicht als PDF/A (keine PDF/A-Kennung in den XMP-Metadaten); "
                     "ZUGFeRD und Factur-X verlangen PDF/A-3");
    else if (p.Flavour.rfind("PDF/A-1", 0) == 0 || p.Flavour.rfind("PDF/A-2", 0) == 0)
        add("HY-PDFA", "Die PDF-Datei erklärt " + p.Flavour +
                           "; eine eingebettete Rechnung verlangt PDF/A-3 (oder PDF/A-4F)");
    // A rule that failed several times gets one finding: Times 4 appends " (4-mal)".
    for (const auto& rule : p.FailedRules)
        add(p.Flavour + " " + rule.Rule,
            rule.Times > 1 ? rule.Message + " (" + std::to_string(rule.Times) + "-mal)" : rule.Message);
}

} // namespace belegwart::workflow

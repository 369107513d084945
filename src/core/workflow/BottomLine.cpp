/*
 * Turns the facts of one check into a single BottomLine through a fixed order of tests. A file or
 * tool failure wins first, then documents that are no invoice, then the XRechnung verdict when
 * those rules are decisive. After that come unknown or unreadable XML, then invoices that are no
 * EN 16931 e-invoice, and last the verdict of the standard the invoice claims. StandardOf and
 * StandardNameOf map the detected document kind to the standard and the display name the line
 * carries.
 */
#include "core/workflow/BottomLine.h"

#include "core/workflow/StringHelpers.h"

namespace belegwart::workflow {

namespace {

// ZUGFeRD 1 and the Factur-X profiles MINIMUM and BASIC WL are invoices, but no EN 16931
// e-invoices.
bool IsNoEInvoice(const DocumentKind& kind) {
    return kind.Family == DocumentFamily::Zugferd1 ||
           (kind.Family == DocumentFamily::FacturX &&
            (kind.Profile == FacturXProfile::Minimum || kind.Profile == FacturXProfile::BasicWl));
}

bool IsNoInvoice(const BottomLineFacts& facts) {
    const auto family = facts.Document.Family;
    // A PDF that yielded no invoice and whose kind stayed Unknown counts as no invoice, not as
    // unreadable XML.
    return family == DocumentFamily::OrderX || family == DocumentFamily::OtherXml ||
           (facts.Pdf && !facts.FromPdf && family == DocumentFamily::Unknown);
}

// The bare-PDF case is tested first, so it is named as such whatever the kind; an order carries
// its description, and anything else gets NoInvoiceName with a hint when it came out of a PDF.
std::string NoInvoiceWhat(const BottomLineFacts& facts) {
    if (facts.Pdf && !facts.FromPdf)
        return "PDF-Datei ohne eingebettete Rechnung";
    if (facts.Document.Family == DocumentFamily::OrderX)
        return "Bestellung (" + DescribeDocument(facts.Document, facts.FromPdf) + ")";
    return NoInvoiceName(facts.Document) + (facts.FromPdf ? " in einer PDF-Datei" : "");
}

// By the validator's XRechnung verdict.
BottomLine ByXRechnung(const BottomLineFacts& facts, BottomLine line) {
    const auto& report = facts.XRechnung;
    // The validator's counts are copied for every verdict, so a rejected line shows its error and
    // warning numbers.
    line.Errors = report.errors;
    line.Warnings = report.warnings;
    switch (report.verdict) {
    case report::Verdict::Accepted:
        line.Kind = BottomLineKind::ValidEInvoice;
        break;
    case report::Verdict::Rejected:
        line.Kind = BottomLineKind::InvalidEInvoice;
        // Unreadable input gives the validator's note or a default text; a rejection without any
        // error takes the separate rejection reason so the line still says why; otherwise What
        // stays empty and the error count speaks.
        if (report.unreadable)
            line.What = report.note.empty() ? "Die Datei ist kein lesbares XML-Dokument" : report.note;
        else if (report.errors == 0)
            line.What = facts.RejectionReason;
        break;
    case report::Verdict::None:
        line.Kind = BottomLineKind::CheckImpossible;
        line.What = "Der Validator gab kein Urteil";
        break;
    }
    return line;
}

// By the verdict of the invoice's own rules (ZUGFeRD/Factur-X profile, Peppol, EN 16931).
BottomLine ByOwnRules(const BottomLineFacts& facts, BottomLine line) {
    const auto& result = facts.OwnStandard.Result;
    line.Errors = result.Errors;
    line.Warnings = result.Warnings;
    // Rules that were not applied make the check impossible, with the rule runner's failure text
    // or, if that is empty, a default.
    if (!result.Checked) {
        line.Kind = BottomLineKind::CheckImpossible;
        line.What =
            result.Failure.empty() ? "Die Regeln des Standards wurden nicht angewandt" : result.Failure;
    } else {
        line.Kind = result.Valid ? BottomLineKind::ValidEInvoice : BottomLineKind::InvalidEInvoice;
    }
    return line;
}

} // namespace

InvoiceStandard StandardOf(const DocumentKind& kind) {
    switch (kind.Family) {
    case DocumentFamily::XRechnung:
        return InvoiceStandard::XRechnung;
    case DocumentFamily::FacturX:
        return IsNoEInvoice(kind) ? InvoiceStandard::None : InvoiceStandard::FacturX;
    case DocumentFamily::Peppol:
        return InvoiceStandard::PeppolBis;
    case DocumentFamily::En16931:
        return InvoiceStandard::En16931;
    case DocumentFamily::Zugferd1:
    case DocumentFamily::OrderX:
    case DocumentFamily::OtherXml:
    case DocumentFamily::Unknown:
        break;
    }
    return InvoiceStandard::None;
}

std::string StandardNameOf(const DocumentKind& kind, bool fromPdf) {
    // A UBL credit note is named by the same syntax word as a UBL invoice.
    const std::string syntax = kind.Syntax == "UBL-Gutschrift" ? "UBL" : kind.Syntax;
    switch (StandardOf(kind)) {
    case InvoiceStandard::XRechnung:
        // An invoice taken from a PDF names ZUGFeRD-PDF in place of its XML syntax.
        return "XRechnung " + kind.XRechnungVersion + ", " + (fromPdf ? "ZUGFeRD-PDF" : syntax);
    case InvoiceStandard::FacturX: {
        // "ZUGFeRD 2.x EN16931 (PDF)" reads "ZUGFeRD 2.x, Profil EN 16931" here.
        std::string family = DescribeDocument(kind, false);
        // Drops the last word of the description; a description without a space is kept whole,
        // since rfind gives npos and substr(0, npos) takes everything.
        family = family.substr(0, family.rfind(' '));
        return family + ", Profil " + ProfileDisplayName(kind.Profile);
    }
    case InvoiceStandard::PeppolBis:
        return "Peppol BIS Billing 3.0";
    case InvoiceStandard::En16931:
        return "EN 16931, " + syntax;
    case InvoiceStandard::None:
        break;
    }
    return {};
}

BottomLine DecideBottomLine(const BottomLineFacts& facts, DecisiveRules decisive) {
    BottomLine line;
    line.DecidedBy = decisive;
    // A failure ends the decision at once; Kind stays at its default CheckImpossible, and What
    // carries the reason.
    if (facts.Failure != FailureKind::None) {
        line.Failure = facts.Failure;
        line.What = facts.FailureReason;
        return line;
    }
    const DocumentKind& kind = facts.Document;
    // Tested before the decisive rules, so even in XRechnung mode an order or a PDF without an
    // invoice is never judged as an invoice.
    if (IsNoInvoice(facts)) {
        line.Kind = BottomLineKind::NoInvoice;
        line.What = NoInvoiceWhat(facts);
        return line;
    }
    // In XRechnung mode every invoice, whatever it claims, is judged by the validator's verdict,
    // named with the rule set, e.g. "XRechnung 3.0.1".
    if (decisive == DecisiveRules::XRechnung) {
        line.Standard = InvoiceStandard::XRechnung;
        line.StandardName = "XRechnung " + facts.RuleSetName;
        return ByXRechnung(facts, std::move(line));
    }
    if (kind.Family == DocumentFamily::Unknown || facts.XRechnung.unreadable) {
        // Neither XML that can be read nor a PDF, or XML with a DOCTYPE: whatever it was meant to
        // be, it is no usable e-invoice, and the sender is the one to mend it.
        line.Kind = BottomLineKind::InvalidEInvoice;
        line.StandardName = StandardNameOf(kind, facts.FromPdf);
        line.What = !facts.XRechnung.note.empty() ? facts.XRechnung.note
                    : facts.FromPdf               ? "Die eingebettete Rechnung ist kein lesbares XML-Dokument"
                                                  : "Die Datei ist kein lesbares XML-Dokument";
        // Only the validator's error count is carried here; Warnings stays zero.
        line.Errors = facts.XRechnung.errors;
        return line;
    }
    // What is the title of the own-standard check when that check applies, else the document's
    // description.
    if (IsNoEInvoice(kind)) {
        line.Kind = BottomLineKind::NoEInvoice;
        line.What =
            facts.OwnStandard.Applies ? facts.OwnStandard.Title : DescribeDocument(kind, facts.FromPdf);
        return line;
    }
    line.Standard = StandardOf(kind);
    line.StandardName = StandardNameOf(kind, facts.FromPdf);
    // An XRechnung document takes the validator's verdict even when its own standard decides;
    // every other standard takes its own rules.
    if (line.Standard == InvoiceStandard::XRechnung)
        return ByXRechnung(facts, std::move(line));
    return ByOwnRules(facts, std::move(line));
}

} // namespace belegwart::workflow

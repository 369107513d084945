#pragma once
// The one answer a check gives first: is the file a proper e-invoice by the standard it claims
// (XRechnung, ZUGFeRD/Factur-X, Peppol BIS Billing 3.0, plain EN 16931), or no e-invoice, or no
// invoice at all, or could it not be checked? Decided once here from the facts of a check; the
// front ends only word it (BottomLineText.h) and map it to their statuses.

#include "core/report/ValidationReport.h"
#include "core/workflow/DocumentKind.h"
#include "core/workflow/ProfileVerdict.h"

#include <optional>
#include <string>

namespace belegwart::workflow {

enum class BottomLineKind {
    ValidEInvoice,   // an e-invoice under EN 16931 that meets its standard
    InvalidEInvoice, // claims such a standard and breaks it (or is no readable XML)
    NoEInvoice,      // an invoice, but no EN 16931 e-invoice (MINIMUM, BASIC WL, ZUGFeRD 1.0)
    NoInvoice,       // a document that is no invoice (an order, a catalogue, a PDF without invoice)
    CheckImpossible, // the tools gave no verdict
};

// Every kind, in the order of the tallies.
inline constexpr BottomLineKind AllBottomLineKinds[] = {
    BottomLineKind::ValidEInvoice, BottomLineKind::InvalidEInvoice, BottomLineKind::NoEInvoice,
    BottomLineKind::NoInvoice, BottomLineKind::CheckImpossible};

enum class InvoiceStandard { None, XRechnung, FacturX, PeppolBis, En16931 };

// Which verdict decides: the invoice's own standard, or the XRechnung rules for receivers in
// the public sector, whatever the invoice claims.
enum class DecisiveRules { OwnStandard, XRechnung };

// Why a check gave no verdict.
enum class FailureKind {
    None,
    FileUnusable, // missing, unreadable, a folder, too large, a damaged PDF
    ToolsFailed,  // the validator or the engine failed, or gave no complete report
    RunAborted,   // the test run stopped on an error of its own
    TimeUp,       // a server's time limit for the check ran out
};

struct BottomLine {
    BottomLineKind Kind = BottomLineKind::CheckImpossible;
    DecisiveRules DecidedBy = DecisiveRules::OwnStandard;
    InvoiceStandard Standard = InvoiceStandard::None;
    // The standard as judged: "XRechnung 3.0, UBL", "ZUGFeRD 2.x, Profil EN 16931",
    // "Peppol BIS Billing 3.0", "EN 16931, CII", "XRechnung 3.0.1"; empty when none applies.
    std::string StandardName;
    int Errors = 0;                          // by the deciding rules
    int Warnings = 0;                        // by the deciding rules
    FailureKind Failure = FailureKind::None; // CheckImpossible: of what kind
    // NoEInvoice and NoInvoice: what the file is; CheckImpossible: why; InvalidEInvoice: why,
    // when no rule finding says it. German, as the facts gave it.
    std::string What;
};

struct BottomLineFacts {
    DocumentKind Document;           // the invoice as it came (a PDF's attachment)
    bool Pdf = false;                // the file checked was a PDF
    bool FromPdf = false;            // and its invoice came out of it
    ProfileVerdict OwnStandard;      // Applies for ZUGFeRD/Factur-X, Peppol, EN 16931
    report::ReportSummary XRechnung; // the validator's verdict by the XRechnung rules
    std::string RuleSetName;         // "3.0.1"
    std::string RejectionReason;     // of an XRechnung rejection without findings
    FailureKind Failure = FailureKind::None;
    std::string FailureReason; // German, for Failure != None
};

BottomLine DecideBottomLine(const BottomLineFacts& facts, DecisiveRules decisive);

// "ZUGFeRD 2.x, Profil EN 16931", "XRechnung 3.0, UBL", …; empty for documents of no standard.
std::string StandardNameOf(const DocumentKind& kind, bool fromPdf);

// The standard a document claims; None for no invoice and for no e-invoice.
InvoiceStandard StandardOf(const DocumentKind& kind);

} // namespace belegwart::workflow

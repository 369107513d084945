#pragma once
// Why a rendering gave nothing to show, as far as the runner can tell: a fault of the
// installation (its tools missing or not running through) is told apart from an invoice that the
// visualisation's style sheets ran on and could not show.

namespace belegwart::runner {

enum class RenderingFailure {
    None,
    ToolsMissing,    // a file the operation needs is not installed
    ToolsFailed,     // the tools did not run through (engine gone, time limit, memory, a broken sheet)
    InvoiceRefused,  // refused before any tool ran (document type declaration, unreadable prolog)
    InvoiceNotShown, // the style sheets ran and stopped on the invoice's content
};

// True for the failures that lie with the invoice, not with the installation.
constexpr bool LiesWithInvoice(RenderingFailure failure) {
    return failure == RenderingFailure::InvoiceRefused || failure == RenderingFailure::InvoiceNotShown;
}

} // namespace belegwart::runner

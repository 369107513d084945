#include "core/workflow/RenderingLimit.h"

#include "core/runner/JavaOptions.h"

namespace belegwart::workflow {

namespace {

// 1234567 as "1.234.567".
std::string Grouped(std::uint64_t number) {
    const std::string digits = std::to_string(number);
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += '.';
        grouped += digits[i];
    }
    return grouped;
}

// Bytes as MB with one decimal ("5,2 MB"), or KB below one MB.
std::string Size(std::uint64_t bytes) {
    if (bytes < 1024 * 1024)
        return Grouped((bytes + 1023) / 1024) + " KB";
    const std::uint64_t tenths = (bytes * 10 + 512 * 1024) / (1024 * 1024);
    return Grouped(tenths / 10) + "," + std::to_string(tenths % 10) + " MB";
}

} // namespace

RenderingLimits RenderingLimitsForHeap(std::size_t heapMegabytes) {
    // Measured with a 4 GB heap: at 5,000 lines the PDF stage held at most 0.8 GB after a
    // collection. Four lines per MB leave a third of the heap to the compiled rules and sheets
    // and to the collector; the text allowance lets an invoice of few lines with long texts
    // through as far as one of that many ordinary lines.
    RenderingLimits limits;
    limits.HeapMegabytes = heapMegabytes;
    limits.Lines = 4 * static_cast<std::uint64_t>(heapMegabytes);
    limits.TextBytes = 4 * 1024 * static_cast<std::uint64_t>(heapMegabytes);
    return limits;
}

RenderingLimits CurrentRenderingLimits() {
    return RenderingLimitsForHeap(runner::JavaHeapLimitMegabytes());
}

std::optional<RenderingRefusal> RefuseRendering(const xml::InvoiceExtent& extent,
                                                const RenderingLimits& limits) {
    RenderingRefusal refusal;
    refusal.HeapMegabytes = limits.HeapMegabytes;
    if (extent.Lines > limits.Lines) {
        refusal.Exceeded = RenderingRefusal::Measure::Lines;
        refusal.Found = extent.Lines;
        refusal.Limit = limits.Lines;
        return refusal;
    }
    if (extent.TextBytes > limits.TextBytes) {
        refusal.Exceeded = RenderingRefusal::Measure::TextBytes;
        refusal.Found = extent.TextBytes;
        refusal.Limit = limits.TextBytes;
        return refusal;
    }
    return std::nullopt;
}

std::string RenderingRefusalText(const RenderingRefusal& refusal) {
    const std::string measure =
        refusal.Exceeded == RenderingRefusal::Measure::Lines
            ? Grouped(refusal.Found) + " Positionen, höchstens " + Grouped(refusal.Limit)
            : Size(refusal.Found) + " Text, höchstens " + Size(refusal.Limit);
    return "Die Rechnung ist zu groß für die Darstellung als HTML und PDF: " + measure + " bei " +
           Grouped(refusal.HeapMegabytes) + " MB Java-Speicher. Die Prüfung selbst ist vollständig.";
}

const char* RenderingRefusalKey(RenderingRefusal::Measure measure) {
    return measure == RenderingRefusal::Measure::Lines ? "positionen" : "text";
}

} // namespace belegwart::workflow

#pragma once
// How large an invoice the renderings take on, from the heap the Java tools are given. The PDF
// formatter keeps the whole table of lines until its last page is laid out (about 160 KB of heap
// per line), and the HTML page is about 12 KB per line, which the program reads, marks with its
// policy and writes; an invoice past the limit keeps its full validation but is not rendered,
// rather than filling the heap for minutes and ending in an out-of-memory error.

#include "core/xml/InvoiceExtent.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace belegwart::workflow {

struct RenderingLimits {
    std::uint64_t Lines = 0;
    std::uint64_t TextBytes = 0;
    std::size_t HeapMegabytes = 0; // the heap the limits were computed from
};

// The limits for a heap of this size: 4 lines and 4 KB of text per MB.
RenderingLimits RenderingLimitsForHeap(std::size_t heapMegabytes);
// The limits for the heap every tool run gets (runner::JavaHeapLimitMegabytes).
RenderingLimits CurrentRenderingLimits();

struct RenderingRefusal {
    enum class Measure { Lines, TextBytes };
    Measure Exceeded = Measure::Lines;
    std::uint64_t Found = 0; // lines or bytes of the invoice
    std::uint64_t Limit = 0;
    std::size_t HeapMegabytes = 0;
};

// Why an invoice of this extent is not rendered, or nothing when it is within the limits.
std::optional<RenderingRefusal> RefuseRendering(const xml::InvoiceExtent& extent,
                                                const RenderingLimits& limits);

// "Die Rechnung ist zu groß für die Darstellung: 50.000 Positionen, höchstens 6.144 bei 1.536 MB
// Java-Speicher. Die Prüfung ist vollständig."
std::string RenderingRefusalText(const RenderingRefusal& refusal);

// A word for machines: "positionen" or "text".
const char* RenderingRefusalKey(RenderingRefusal::Measure measure);

} // namespace belegwart::workflow

/*
 * Tests the heap-based rendering limits. RenderingLimitsForHeap gives line and text-byte limits
 * for a Java heap size. RefuseRendering compares a measured invoice extent against them, and
 * RenderingRefusalText turns a refusal into the German reason shown to the user.
 */
#include "core/workflow/RenderingLimit.h"

#include <gtest/gtest.h>

namespace belegwart::workflow {
namespace {

// Builds a complete extent with just the two measures the limits compare.
xml::InvoiceExtent Extent(std::uint64_t lines, std::uint64_t textBytes) {
    xml::InvoiceExtent extent;
    extent.Lines = lines;
    extent.TextBytes = textBytes;
    extent.Complete = true;
    return extent;
}

// The limits follow the heap; an invoice at the limit is rendered, one past it is not, and the
// lines are named before the text when both are past.
TEST(RenderingLimit, LimitsFollowTheHeapAndTheLinesComeFirst) {
    const RenderingLimits limits = RenderingLimitsForHeap(1536);
    EXPECT_EQ(limits.Lines, 6144u);
    EXPECT_EQ(limits.TextBytes, 6144u * 1024);
    EXPECT_FALSE(RefuseRendering(Extent(6144, 6144 * 1024), limits));

    // Both measures are past the limit here, and the refusal must name the lines.
    const auto lines = RefuseRendering(Extent(50000, 20'000'000), limits);
    ASSERT_TRUE(lines);
    EXPECT_EQ(lines->Exceeded, RenderingRefusal::Measure::Lines);
    EXPECT_EQ(lines->Found, 50000u);
    EXPECT_EQ(lines->Limit, 6144u);
    EXPECT_EQ(lines->HeapMegabytes, 1536u);

    // A single byte over the text limit is already refused.
    const auto text = RefuseRendering(Extent(3, 6144 * 1024 + 1), limits);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->Exceeded, RenderingRefusal::Measure::TextBytes);
}

TEST(RenderingLimit, TheReasonNamesTheMeasureTheLimitAndTheHeap) {
    const RenderingLimits limits = RenderingLimitsForHeap(1536);
    EXPECT_EQ(RenderingRefusalText(*RefuseRendering(Extent(50000, 0), limits)),
              "Die Rechnung ist zu groß für die Darstellung als HTML und PDF: 50.000 Positionen, höchstens "
              "6.144 bei 1.536 MB Java-Speicher. Die Prüfung selbst ist vollständig.");
    // 30 × 1024 × 1024 + 300 × 1024 bytes shows as 30,3 MB, with a decimal comma and dots as
    // thousands separators, as in 6.144.
    EXPECT_EQ(RenderingRefusalText(*RefuseRendering(Extent(1, 30 * 1024 * 1024 + 300 * 1024), limits)),
              "Die Rechnung ist zu groß für die Darstellung als HTML und PDF: 30,3 MB Text, höchstens 6,0 MB "
              "bei 1.536 MB Java-Speicher. Die Prüfung selbst ist vollständig.");
    EXPECT_EQ(
        RenderingRefusalText(*RefuseRendering(Extent(0, 600 * 1024), RenderingLimitsForHeap(128))),
        "Die Rechnung ist zu groß für die Darstellung als HTML und PDF: 600 KB Text, höchstens 512 KB bei "
        "128 MB Java-Speicher. Die Prüfung selbst ist vollständig.");
}

} // namespace
} // namespace belegwart::workflow

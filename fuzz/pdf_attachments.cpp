// The attachments of a PDF read with qpdf, under a small limit so that every input runs
// quickly. The limit holds to the byte: content that fits comes back whole under a limit of
// its own size and is refused one byte below it; content beyond the limit is refused.

#include "FuzzSupport.h"

#include "core/pdf/InvoiceAttachment.h"
#include "core/pdf/PdfAttachments.h"

#include <optional>

using namespace belegwart;
using namespace belegwart::pdf;

namespace {

constexpr std::uint64_t kLimit = 64 * 1024;

// Nothing when the attachment cannot be read at all; a flag when it is beyond the limit.
struct Outcome {
    bool tooLarge = false;
    std::vector<std::uint8_t> bytes;
};

std::optional<Outcome> Read(const PdfAttachmentReader& reader, std::size_t index, std::uint64_t limit) {
    Outcome outcome;
    try {
        outcome.bytes = reader.Content(index, limit);
    } catch (const AttachmentTooLargeError& e) {
        FUZZ_CHECK(e.limit() == limit);
        outcome.tooLarge = true;
    } catch (const PdfError&) {
        return std::nullopt;
    }
    return outcome;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto file = fuzz::WriteScratch(fuzz::Bytes(data, size), "eingabe.pdf");
    std::optional<PdfAttachmentReader> reader;
    try {
        reader.emplace(file);
    } catch (const PdfError&) {
        return 0;
    }
    const std::vector<PdfAttachment>& attachments = reader->Attachments();
    for (std::size_t i = 0; i < attachments.size(); ++i) {
        const auto outcome = Read(*reader, i, kLimit);
        if (!outcome || outcome->tooLarge)
            continue;
        FUZZ_CHECK(outcome->bytes.size() <= kLimit);
        const auto exact = Read(*reader, i, outcome->bytes.size());
        FUZZ_CHECK(exact && !exact->tooLarge && exact->bytes == outcome->bytes);
        if (!outcome->bytes.empty()) {
            const auto below = Read(*reader, i, outcome->bytes.size() - 1);
            FUZZ_CHECK(below && below->tooLarge);
        }
    }
    if (const auto choice = ChooseInvoiceAttachment(attachments)) {
        FUZZ_CHECK(choice->Index < attachments.size());
        FUZZ_CHECK(!DescribeRule(*choice, attachments).empty());
    }
    return 0;
}

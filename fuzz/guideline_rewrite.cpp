// The guideline rewrite on arbitrary bytes. A file that is left alone keeps every byte; a
// rewritten one differs only in one stretch, which is (part of) the replacement in one of the
// encodings; rewriting it again changes nothing. The preparation of an attachment rewrites
// nothing it checks unchanged.

#include "FuzzSupport.h"

#include "core/Error.h"
#include "core/workflow/GuidelineRewrite.h"

#include <algorithm>
#include <array>

using namespace belegwart;
using namespace belegwart::workflow;

namespace {

// The ASCII text in UTF-8, UTF-16 and UTF-32 of both byte orders.
std::array<std::string, 5> Encodings(std::string_view text) {
    std::array<std::string, 5> out;
    for (char c : text) {
        out[0] += c;
        out[1] += std::string{c, '\0'};
        out[2] += std::string{'\0', c};
        out[3] += std::string{c, '\0', '\0', '\0'};
        out[4] += std::string{'\0', '\0', '\0', c};
    }
    return out;
}

// The stretch of `after` that differs from `before` once their common beginning and end are
// taken away.
std::string_view ChangedStretch(std::string_view before, std::string_view after) {
    const std::size_t most = std::min(before.size(), after.size());
    std::size_t head = 0;
    while (head < most && before[head] == after[head])
        ++head;
    std::size_t tail = 0;
    while (tail < most - head && before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
        ++tail;
    return after.substr(head, after.size() - head - tail);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view original = fuzz::Bytes(data, size);
    const auto file = fuzz::WriteScratch(original, "anlage.xml");

    const auto replaced = RewriteGuideline(file);
    const std::string rewritten = fuzz::ReadScratch(file);
    if (!replaced) {
        FUZZ_CHECK(rewritten == original);
    } else {
        const std::string_view changed = ChangedStretch(original, rewritten);
        const auto encodings = Encodings(GuidelineReplacement);
        FUZZ_CHECK(std::any_of(encodings.begin(), encodings.end(),
                               [&](const std::string& e) { return e.find(changed) != std::string::npos; }));
        const auto again = RewriteGuideline(file);
        FUZZ_CHECK(again.has_value());
        FUZZ_CHECK(fuzz::ReadScratch(file) == rewritten);
    }

    const auto prepared = fuzz::WriteScratch(original, "anlage-vorbereitet.xml");
    const AttachmentRuleSet ruleSet = PrepareAttachmentInvoice(prepared);
    FUZZ_CHECK(!ruleSet.Reason.empty());
    if (ruleSet.ReplacedIdentifier) {
        FUZZ_CHECK(replaced && *ruleSet.ReplacedIdentifier == *replaced);
        FUZZ_CHECK(fuzz::ReadScratch(prepared) == rewritten);
    } else {
        FUZZ_CHECK(fuzz::ReadScratch(prepared) == original);
    }
    return 0;
}

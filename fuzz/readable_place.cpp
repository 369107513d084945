// The readable place of a finding from the validator's XPath and message: the first line of
// the input is the XPath, the rest the message. The place's path is the simplified XPath, and
// simplifying a simplified path changes nothing; a place read from UTF-8 is UTF-8.

#include "FuzzSupport.h"

#include "core/platform/TextEncoding.h"
#include "core/report/ReadablePlace.h"

using namespace belegwart;
using namespace belegwart::report;

namespace {

const BusinessTerms& Terms() {
    static const BusinessTerms terms =
        BusinessTerms::Parse("name\tBT-131\tGesamtpreis (netto)\n"
                             "name\tBG-25\tRechnungsposition\n"
                             "path\tBT-131\t/Invoice/InvoiceLine/LineExtensionAmount\n"
                             "path\tBG-25\t/Invoice/InvoiceLine\n");
    return terms;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = fuzz::Bytes(data, size);
    const auto newline = input.find('\n');
    const std::string_view xpath = input.substr(0, newline);
    const std::string_view message =
        newline == std::string_view::npos ? std::string_view() : input.substr(newline + 1);

    const std::string path = SimplifyXPath(xpath);
    FUZZ_CHECK(SimplifyXPath(path) == path);
    const ReadablePlace place = MakeReadablePlace(xpath, message, Terms());
    FUZZ_CHECK(place.path == path);
    FUZZ_CHECK(place.invoiceLine >= 0);
    const std::string text = place.Text();
    FUZZ_CHECK(!text.empty() || (path.empty() && place.term.empty() && place.invoiceLine == 0));
    // Only ASCII is cut out of the XPath: a multi-byte character is never split.
    if (platform::IsValidUtf8(xpath))
        FUZZ_CHECK(platform::IsValidUtf8(text));
    return 0;
}

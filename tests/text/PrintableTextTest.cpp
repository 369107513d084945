/*
 * Checks that Printable leaves ordinary and non-ASCII UTF-8 text alone and shows control
 * characters as visible escapes.
 */
#include "core/text/PrintableText.h"

#include <gtest/gtest.h>

namespace belegwart::text {
namespace {

TEST(PrintableText, ControlCharactersAreShownAsEscapes) {
    const struct {
        // The literals are split so that a hex escape does not take in the hex digits after it;
        // invalid or truncated UTF-8 bytes become \xHH, and backslashes already in the input are
        // not doubled.
        std::string in, out;
    } cases[] = {
        {"Rechnung Müller & Söhne (2).xml", "Rechnung Müller & Söhne (2).xml"},
        {"x.xml\nbelegwart-cli: 9 Dateien geprüft", "x.xml\\nbelegwart-cli: 9 Dateien geprüft"},
        {"\x1B]0;Titel\x07\x1B[2J.xml", "\\x1B]0;Titel\\x07\\x1B[2J.xml"},
        {"a\tb\rc\x7F", "a\\tb\\rc\\x7F"},
        {"C1 \xC2\x9B"
         "31m",
         "C1 \\u009B31m"},
        {"Zeile\xE2\x80\xA8"
         "fremd",
         "Zeile\\u2028fremd"},
        {"gpj.\xE2\x80\xAE"
         "exe",
         "gpj.\\u202Eexe"},
        {"Latin-1 \xFC.xml", "Latin-1 \\xFC.xml"},
        {"halb \xE2\x82", "halb \\xE2\\x82"},
        {"C:\\pfad\\n.xml", "C:\\pfad\\n.xml"},
        {"€ 😀", "€ 😀"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Printable(c.in), c.out) << c.in;
}

} // namespace
} // namespace belegwart::text

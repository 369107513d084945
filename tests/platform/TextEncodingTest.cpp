/*
 * Checks the text helpers: UTF-8 validation and repair, UTF-16 in both byte orders, conversion to
 * and from named character sets through iconv, and decoding from the locale's character set.
 * Invalid input is expected to become the replacement sequence rather than fail, and a character
 * the target set lacks becomes '?'.
 */
#include "core/platform/TextEncoding.h"

#include <gtest/gtest.h>

namespace belegwart::platform {
namespace {

TEST(TextEncoding, Utf8Validation) {
    EXPECT_TRUE(IsValidUtf8("Größe € 𝄞"));
    EXPECT_FALSE(IsValidUtf8("\xC3"));             // cut character
    EXPECT_FALSE(IsValidUtf8("\xC0\xAF"));         // overlong "/"
    EXPECT_FALSE(IsValidUtf8("\xED\xA0\x80"));     // surrogate
    EXPECT_FALSE(IsValidUtf8("\xF4\x90\x80\x80")); // above U+10FFFF
    // ValidUtf8 replaces only the broken part and keeps the letters on both sides.
    EXPECT_EQ(ValidUtf8("a\xC3z"), "a\xEF\xBF\xBDz");
    EXPECT_EQ(ValidUtf8("Größe"), "Größe");
}

TEST(TextEncoding, Utf16BothWays) {
    const std::string text = "Größe € 𝄞";
    for (bool bigEndian : {false, true})
        EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16(text, bigEndian), bigEndian), text);
    EXPECT_EQ(Utf8ToUtf16("A€", false), std::string("A\0\xAC\x20", 4));
    EXPECT_EQ(Utf8ToUtf16("A€", true), std::string("\0A\x20\xAC", 4));
    // One whole unit plus a leftover odd byte; the odd byte becomes one replacement sequence.
    EXPECT_EQ(Utf16ToUtf8(std::string("\0A\xD8", 3), true), "A\xEF\xBF\xBD"); // odd byte
    EXPECT_EQ(Utf16ToUtf8(std::string("\x00\xD8"
                                      "A\0",
                                      4),
                          false),
              "\xEF\xBF\xBD"
              "A"); // lone surrogate
}

TEST(TextEncoding, OtherCharacterSetsThroughIconv) {
    EXPECT_EQ(FromCharset("Gr\xF6\xDF"
                          "e \xA4",
                          "ISO-8859-15"),
              "Größe €");
    EXPECT_EQ(ToCharset("Größe €", "ISO-8859-15"), "Gr\xF6\xDF"
                                                   "e \xA4");
    EXPECT_EQ(ToCharset("Müller – Söhne", "ISO-8859-1"), "M\xFCller ? S\xF6hne"); // no en dash in Latin-1
    EXPECT_EQ(FromCharset("a\x81z", "CP1252"), "a\xEF\xBF\xBDz");                 // 0x81 is unassigned
}

TEST(TextEncoding, LocaleCharsetIsKnown) {
    EXPECT_FALSE(LocaleCharset().empty());
    // The FromLocale check runs only under a UTF-8 locale, where invalid bytes must be replaced
    // just as ValidUtf8 does.
    if (LocaleIsUtf8()) {
        EXPECT_EQ(FromLocale("Größe\xFF"), "Größe\xEF\xBF\xBD");
    }
}

} // namespace
} // namespace belegwart::platform

/*
 * Checks that Base64 encoding and decoding invert each other and reject malformed input, that
 * SameSecret matches only identical bytes, and that percent encoding escapes all but unreserved
 * characters and decodes back.
 */
#include "core/text/Base64.h"
#include "core/text/PercentEncoding.h"

#include <gtest/gtest.h>

#include <string>

namespace belegwart::text {
namespace {

TEST(Base64, RoundTripsEveryLengthAndRefusesWhatIsNoBase64) {
    std::string bytes;
    for (int i = 0; i < 300; ++i) {
        const auto encoded = Base64Encoded(bytes);
        // Padded output has four characters per started group of three bytes, e.g. 5 bytes give
        // (5+2)/3*4 = 8.
        EXPECT_EQ(encoded.size(), (bytes.size() + 2) / 3 * 4);
        EXPECT_EQ(Base64Decoded(encoded), bytes) << i;
        // Since 37 is odd, i*37 wraps to every one of the 256 byte values over the first 256
        // steps.
        bytes += static_cast<char>(i * 37);
    }
    EXPECT_EQ(Base64Encoded("%PDF-"), "JVBERi0=");
    EXPECT_EQ(Base64Decoded("JVBERi0="), "%PDF-");
    EXPECT_EQ(Base64Decoded("JVBERi0x"), "%PDF-1");
    // Rejected: missing padding, padding inside the text, a space, a trailing line break, a
    // character outside the alphabet, and padding alone.
    for (const char* wrong : {"JVBERi0", "JV=ERi0=", "JVBE Ri0=", "JVBERi0=\n", "JVB*Ri0=", "===="})
        EXPECT_FALSE(Base64Decoded(wrong)) << wrong;
}

TEST(SameSecret, OnlyTheSameBytesMatch) {
    EXPECT_TRUE(SameSecret("", ""));
    EXPECT_TRUE(SameSecret("Bearer x1", "Bearer x1"));
    EXPECT_FALSE(SameSecret("Bearer x1", "Bearer x2"));
    EXPECT_FALSE(SameSecret("Bearer x1", "Bearer x1 "));
    EXPECT_FALSE(SameSecret(std::string("a\0b", 3), std::string("a\0c", 3)));
}

TEST(PercentEncoding, EncodesAllButUnreservedAndDecodesBack) {
    EXPECT_EQ(PercentEncoded("Rechnung 1 (Kopie)/ä.xml"), "Rechnung%201%20%28Kopie%29%2F%C3%A4.xml");
    // The second argument names characters that stay unescaped.
    EXPECT_EQ(PercentEncoded("a b/c", "/"), "a%20b/c");
    EXPECT_EQ(PercentDecoded("html%2Cpdf%2cbericht"), "html,pdf,bericht");
    EXPECT_EQ(PercentDecoded("%C3%A4%"), "ä%");
    // Malformed escapes, such as a non-hex pair or a cut-off one, are kept as they stand.
    EXPECT_EQ(PercentDecoded("100%zz%4"), "100%zz%4");
    const std::string all = "~-._ !\"#$%&'()*+,/:;=?@[]\x7f\xff";
    EXPECT_EQ(PercentDecoded(PercentEncoded(all)), all);
}

} // namespace
} // namespace belegwart::text

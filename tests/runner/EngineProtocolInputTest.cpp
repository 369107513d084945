// The engine protocol's reader on lines that are no valid JSON text: the reader refuses them
// rather than hand on text that is no UTF-8. Found by fuzzing (fuzz/engine_protocol.cpp).

#include "core/runner/EngineProtocol.h"

#include <gtest/gtest.h>

#include <string>

namespace belegwart::runner {
namespace {

TEST(EngineProtocolInput, LinesWhoseTextIsNoUtf8AreRefused) {
    const std::string lines[] = {
        "{\"a\":\"Rechnung \x91.xml\"}",     // a byte that begins no UTF-8 sequence
        "{\"\xC3\":\"a\"}",                  // a sequence cut off, in a key
        "{\"a\":[\"ok\",\"\xED\xA0\x80\"]}", // a surrogate written as UTF-8, in a list
        R"({"a":"\ud800"})",                 // a high surrogate alone
        R"({"a":"x\ud800\u0041"})",          // a high surrogate before no low one
        R"({"a":"\udc00"})",                 // a low surrogate alone
        R"({"a":"\u00zz"})",                 // no hex digits after \u
        R"({"a":"\u-001"})",
        R"({"a":"\u 12a"})",
        R"({"a":"\u+041"})",
        R"({"a":"\u12"})",
    };
    for (const std::string& line : lines)
        EXPECT_FALSE(DecodeEngineMessage(line)) << line;
}

TEST(EngineProtocolInput, EscapesOfWholeCharactersAreRead) {
    const auto message = DecodeEngineMessage(R"({"a":"\u00FC\ud83d\ude00","b":["\u20ac"]})");
    ASSERT_TRUE(message);
    EXPECT_EQ(EngineText(*message, "a"), "ü\U0001F600");
    EXPECT_EQ(EngineTexts(*message, "b"), std::vector<std::string>{"€"});
}

} // namespace
} // namespace belegwart::runner

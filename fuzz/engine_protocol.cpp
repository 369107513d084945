// The engine protocol's reader on arbitrary lines. Only the public reading and writing
// functions are used. What it reads is valid UTF-8, the typed reads never throw, and what it
// writes it reads back unchanged.

#include "FuzzSupport.h"

#include "core/runner/EngineProtocol.h"

using namespace belegwart;
using namespace belegwart::runner;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string line(fuzz::Bytes(data, size));
    const auto message = DecodeEngineMessage(line);
    if (!message)
        return 0;
    FUZZ_CHECK(message->is_object());
    FUZZ_CHECK(!FirstNonUtf8Text(*message));
    for (const auto& [key, value] : message->items()) {
        EngineText(*message, key);
        EngineFlag(*message, key);
        EngineCount(*message, key);
        EngineTexts(*message, key);
        for (const EngineMessage& item : EngineObjects(*message, key))
            EngineText(item, key);
    }
    const std::string written = EncodeEngineMessage(*message);
    FUZZ_CHECK(written.find('\n') == std::string::npos);
    const auto again = DecodeEngineMessage(written);
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(*again == *message);
    return 0;
}

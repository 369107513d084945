// The engine protocol's reader on arbitrary lines. Only the public reading and writing
// functions are used, so the target holds whichever JSON library sits behind them. What it
// reads is valid UTF-8, and what it writes it reads back unchanged (numbers as far as JSON
// can write them).

#include "FuzzSupport.h"

#include "core/platform/TextEncoding.h"
#include "core/runner/EngineProtocol.h"

#include <cmath>
#include <map>

using namespace belegwart;
using namespace belegwart::runner;

namespace {

bool AllValidUtf8(const EngineMessage& message) {
    const auto valid = [](const std::string& text) { return platform::IsValidUtf8(text); };
    for (const auto& [key, value] : message.strings)
        if (!valid(key) || !valid(value))
            return false;
    for (const auto& [key, value] : message.flags)
        if (!valid(key))
            return false;
    for (const auto& [key, value] : message.numbers)
        if (!valid(key))
            return false;
    for (const auto& [key, list] : message.lists) {
        if (!valid(key))
            return false;
        for (const auto& item : list)
            if (!valid(item))
                return false;
    }
    return true;
}

// Numbers beyond the range of a double are left out: JSON has no way to write them.
std::map<std::string, double> FiniteNumbers(const EngineMessage& message) {
    std::map<std::string, double> finite;
    for (const auto& [key, value] : message.numbers)
        if (std::isfinite(value))
            finite.emplace(key, value);
    return finite;
}

bool SameContent(const EngineMessage& a, const EngineMessage& b) {
    return a.strings == b.strings && a.flags == b.flags && a.lists == b.lists &&
           FiniteNumbers(a) == FiniteNumbers(b);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string line(fuzz::Bytes(data, size));
    const auto message = DecodeEngineMessage(line);
    if (!message)
        return 0;
    FUZZ_CHECK(AllValidUtf8(*message));
    const std::string written = EncodeEngineMessage(*message);
    FUZZ_CHECK(written.find('\n') == std::string::npos);
    const auto again = DecodeEngineMessage(written);
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(SameContent(*message, *again));
    return 0;
}

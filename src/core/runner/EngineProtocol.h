#pragma once
// The engine's line protocol: one JSON object per line, UTF-8 (nlohmann-json here, Jackson in
// the engine). Requests are flat objects of strings and Booleans; answers add numbers and string
// lists ("output"). Only what the protocol uses is read.

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace belegwart::runner {

struct EngineMessage {
    std::map<std::string, std::string> strings;
    std::map<std::string, bool> flags;
    std::map<std::string, double> numbers;
    std::map<std::string, std::vector<std::string>> lists;

    std::string text(const std::string& key) const;
    // Nothing when the field is missing.
    std::optional<bool> flag(const std::string& key) const;
};

// One line, without a line end; fields in key order.
std::string EncodeEngineMessage(const EngineMessage& message);
// Nothing when the line is not a flat JSON object of the kinds above, or not valid JSON (bytes
// that are not UTF-8, a lone surrogate escape, a "\u" without four hex digits).
std::optional<EngineMessage> DecodeEngineMessage(const std::string& line);

} // namespace belegwart::runner

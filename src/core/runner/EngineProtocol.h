#pragma once
// The engine's line protocol: one JSON object per line, UTF-8 (nlohmann-json here, Jackson in
// the engine). A request is an object of strings, Booleans and a string list; an answer adds
// numbers, the tools' console lines ("output") and the objects of a profile or PDF/A check.

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace belegwart::runner {

// Always an object.
using EngineMessage = nlohmann::json;

// One line, without a line end.
std::string EncodeEngineMessage(const EngineMessage& message);
// Nothing when the line is no JSON object, or not valid JSON (bytes that are not UTF-8, a lone
// surrogate escape, a "\u" without four hex digits).
std::optional<EngineMessage> DecodeEngineMessage(const std::string& line);

// A field of an object read as its kind; a field that is missing or of another kind reads as
// empty (nothing for a flag), so that an answer never throws where it is read.
std::string EngineText(const EngineMessage& object, std::string_view key);
std::optional<bool> EngineFlag(const EngineMessage& object, std::string_view key);
int EngineCount(const EngineMessage& object, std::string_view key);
std::vector<std::string> EngineTexts(const EngineMessage& object, std::string_view key);
// The objects of a list field; other items are left out.
std::vector<EngineMessage> EngineObjects(const EngineMessage& object, std::string_view key);

// The first string anywhere in the message that is no UTF-8, or nothing.
std::optional<std::string> FirstNonUtf8Text(const EngineMessage& message);

} // namespace belegwart::runner

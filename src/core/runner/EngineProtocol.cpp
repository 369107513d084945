/*
 * Wraps nlohmann::json for the engine's line protocol so that neither encoding nor decoding throws
 * on bad input. Reading a field of an answer gives an empty value of the wanted kind instead of an
 * exception. Field finds a key only in objects, and the typed readers build on it.
 */
#include "core/runner/EngineProtocol.h"

#include "core/platform/TextEncoding.h"

#include <limits>

namespace belegwart::runner {

using nlohmann::json;

namespace {

// Anything but an object, and a missing key, give nullptr.
const json* Field(const json& object, std::string_view key) {
    if (!object.is_object())
        return nullptr;
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

} // namespace

// Indent -1 gives one compact line, and JSON escapes any newline inside strings, so a message
// never spans lines. ensure_ascii false leaves UTF-8 text unescaped.
std::string EncodeEngineMessage(const EngineMessage& message) {
    // Bytes that are not UTF-8 cannot travel in JSON; the requests never hold any (see
    // ToolEngine::request), so replacing them only keeps a faulty caller from throwing here.
    return message.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::optional<EngineMessage> DecodeEngineMessage(const std::string& line) {
    // With exceptions off, bad input parses to a discarded value, which is no object; arrays and
    // plain values are refused the same way.
    json object = json::parse(line, nullptr, false);
    if (!object.is_object())
        return std::nullopt;
    return object;
}

std::string EngineText(const EngineMessage& object, std::string_view key) {
    const json* value = Field(object, key);
    return value && value->is_string() ? value->get<std::string>() : std::string();
}

std::optional<bool> EngineFlag(const EngineMessage& object, std::string_view key) {
    const json* value = Field(object, key);
    if (!value || !value->is_boolean())
        return std::nullopt;
    return value->get<bool>();
}

int EngineCount(const EngineMessage& object, std::string_view key) {
    const json* value = Field(object, key);
    // Only integer JSON numbers count. Floats, negatives and values above int's maximum read as 0,
    // so 0 cannot be told apart from a missing field.
    if (!value || !value->is_number_integer())
        return 0;
    const auto n = value->get<long long>();
    return n < 0 || n > std::numeric_limits<int>::max() ? 0 : static_cast<int>(n);
}

std::vector<std::string> EngineTexts(const EngineMessage& object, std::string_view key) {
    std::vector<std::string> texts;
    // Items that are not strings are skipped; the rest keep their order.
    if (const json* list = Field(object, key); list && list->is_array())
        for (const json& item : *list)
            if (item.is_string())
                texts.push_back(item.get<std::string>());
    return texts;
}

std::vector<EngineMessage> EngineObjects(const EngineMessage& object, std::string_view key) {
    std::vector<EngineMessage> objects;
    if (const json* list = Field(object, key); list && list->is_array())
        for (const json& item : *list)
            if (item.is_object())
                objects.push_back(item);
    return objects;
}

std::optional<std::string> FirstNonUtf8Text(const EngineMessage& message) {
    // Recurses through arrays and objects. In an object each key is checked before its value, in
    // member order; numbers, Booleans and null never match.
    if (message.is_string()) {
        const auto& text = message.get_ref<const std::string&>();
        if (!platform::IsValidUtf8(text))
            return text;
        return std::nullopt;
    }
    if (message.is_structured())
        for (const auto& [key, value] : message.items()) {
            if (message.is_object() && !platform::IsValidUtf8(key))
                return key;
            if (auto found = FirstNonUtf8Text(value))
                return found;
        }
    return std::nullopt;
}

} // namespace belegwart::runner

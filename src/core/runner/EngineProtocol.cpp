#include "core/runner/EngineProtocol.h"

#include <nlohmann/json.hpp>

namespace belegwart::runner {

using nlohmann::json;

std::string EngineMessage::text(const std::string& key) const {
    const auto it = strings.find(key);
    return it == strings.end() ? std::string() : it->second;
}

std::optional<bool> EngineMessage::flag(const std::string& key) const {
    const auto it = flags.find(key);
    if (it == flags.end())
        return std::nullopt;
    return it->second;
}

std::string EncodeEngineMessage(const EngineMessage& message) {
    json object = json::object();
    for (const auto& [k, v] : message.strings)
        object[k] = v;
    for (const auto& [k, v] : message.flags)
        object[k] = v;
    for (const auto& [k, v] : message.numbers)
        object[k] = v;
    for (const auto& [k, list] : message.lists)
        object[k] = list;
    // Bytes that are not UTF-8 cannot travel in JSON; the requests never hold any (see
    // ToolEngine::request), so replacing them only keeps a faulty caller from throwing here.
    return object.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::optional<EngineMessage> DecodeEngineMessage(const std::string& line) {
    const json object = json::parse(line, nullptr, false);
    if (!object.is_object())
        return std::nullopt;
    EngineMessage message;
    for (const auto& [key, value] : object.items()) {
        if (value.is_string()) {
            message.strings[key] = value.get<std::string>();
        } else if (value.is_boolean()) {
            message.flags[key] = value.get<bool>();
        } else if (value.is_number()) {
            message.numbers[key] = value.get<double>();
        } else if (value.is_array()) {
            std::vector<std::string> list;
            for (const json& item : value) {
                if (!item.is_string())
                    return std::nullopt;
                list.push_back(item.get<std::string>());
            }
            message.lists[key] = std::move(list);
        } else if (!value.is_null()) {
            return std::nullopt; // nested objects are no part of the protocol
        }
    }
    return message;
}

} // namespace belegwart::runner

#include "core/runner/EngineProtocol.h"

#include "core/platform/TextEncoding.h"

#include <cstdio>
#include <cstdlib>

namespace belegwart::runner {

namespace {

void Quote(std::string& out, const std::string& s) {
    out += '"';
    for (const char c : s) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char buffer[8];
                std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
                out += buffer;
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

void AppendUtf8(std::string& out, unsigned code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

class Reader {
public:
    explicit Reader(const std::string& s) : m_s(s) {}

    std::optional<EngineMessage> object() {
        EngineMessage m;
        if (!take('{'))
            return std::nullopt;
        if (take('}'))
            return end(m);
        do {
            std::string key;
            if (!string(key) || !take(':'))
                return std::nullopt;
            space();
            if (peek() == '"') {
                std::string value;
                if (!string(value))
                    return std::nullopt;
                m.strings[key] = std::move(value);
            } else if (peek() == '[') {
                ++m_i;
                std::vector<std::string> list;
                if (!take(']')) {
                    do {
                        std::string value;
                        if (!string(value))
                            return std::nullopt;
                        list.push_back(std::move(value));
                    } while (take(','));
                    if (!take(']'))
                        return std::nullopt;
                }
                m.lists[key] = std::move(list);
            } else if (word("true")) {
                m.flags[key] = true;
            } else if (word("false")) {
                m.flags[key] = false;
            } else if (word("null")) {
            } else {
                const char* start = m_s.c_str() + m_i;
                char* stop = nullptr;
                const double value = std::strtod(start, &stop);
                if (stop == start)
                    return std::nullopt;
                m_i += static_cast<std::size_t>(stop - start);
                m.numbers[key] = value;
            }
        } while (take(','));
        if (!take('}'))
            return std::nullopt;
        return end(m);
    }

private:
    std::optional<EngineMessage> end(EngineMessage& m) {
        space();
        if (m_i != m_s.size())
            return std::nullopt;
        return std::move(m);
    }
    char peek() const { return m_i < m_s.size() ? m_s[m_i] : '\0'; }
    void space() {
        while (m_i < m_s.size() &&
               (m_s[m_i] == ' ' || m_s[m_i] == '\t' || m_s[m_i] == '\r' || m_s[m_i] == '\n'))
            ++m_i;
    }
    bool take(char c) {
        space();
        if (peek() != c)
            return false;
        ++m_i;
        return true;
    }
    bool word(const char* w) {
        const std::string_view v(w);
        if (m_s.compare(m_i, v.size(), v) != 0)
            return false;
        m_i += v.size();
        return true;
    }
    // Exactly four hex digits at `at`, as JSON writes the code unit of a \u escape.
    bool hex4(std::size_t at, unsigned& code) const {
        if (at + 4 > m_s.size())
            return false;
        code = 0;
        for (std::size_t k = at; k < at + 4; ++k) {
            const char c = m_s[k];
            unsigned digit = 0;
            if (c >= '0' && c <= '9')
                digit = static_cast<unsigned>(c - '0');
            else if (c >= 'a' && c <= 'f')
                digit = static_cast<unsigned>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                digit = static_cast<unsigned>(c - 'A' + 10);
            else
                return false;
            code = code * 16 + digit;
        }
        return true;
    }
    bool string(std::string& out) {
        if (!take('"'))
            return false;
        while (m_i < m_s.size()) {
            const char c = m_s[m_i++];
            if (c == '"')
                return platform::IsValidUtf8(out); // JSON text is UTF-8; anything else is refused

            if (c != '\\') {
                out += c;
                continue;
            }
            if (m_i >= m_s.size())
                return false;
            const char e = m_s[m_i++];
            switch (e) {
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'u': {
                unsigned code = 0;
                if (!hex4(m_i, code))
                    return false;
                m_i += 4;
                if (code >= 0xDC00 && code < 0xE000)
                    return false; // a low surrogate without its high one
                if (code >= 0xD800 && code < 0xDC00) {
                    // A character beyond the BMP as a surrogate pair: both halves or nothing.
                    unsigned low = 0;
                    if (m_s.compare(m_i, 2, "\\u") != 0 || !hex4(m_i + 2, low) || low < 0xDC00 ||
                        low >= 0xE000)
                        return false;
                    m_i += 6;
                    const unsigned full = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                    out += static_cast<char>(0xF0 | (full >> 18));
                    out += static_cast<char>(0x80 | ((full >> 12) & 0x3F));
                    out += static_cast<char>(0x80 | ((full >> 6) & 0x3F));
                    out += static_cast<char>(0x80 | (full & 0x3F));
                } else {
                    AppendUtf8(out, code);
                }
                break;
            }
            default:
                out += e;
            }
        }
        return false;
    }

    const std::string& m_s;
    std::size_t m_i = 0;
};

} // namespace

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
    std::string out = "{";
    bool first = true;
    const auto key = [&](const std::string& k) {
        if (!first)
            out += ',';
        first = false;
        Quote(out, k);
        out += ':';
    };
    for (const auto& [k, v] : message.strings) {
        key(k);
        Quote(out, v);
    }
    for (const auto& [k, v] : message.flags) {
        key(k);
        out += v ? "true" : "false";
    }
    for (const auto& [k, v] : message.numbers) {
        key(k);
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.17g", v);
        out += buffer;
    }
    for (const auto& [k, list] : message.lists) {
        key(k);
        out += '[';
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (i)
                out += ',';
            Quote(out, list[i]);
        }
        out += ']';
    }
    out += '}';
    return out;
}

std::optional<EngineMessage> DecodeEngineMessage(const std::string& line) {
    return Reader(line).object();
}

} // namespace belegwart::runner

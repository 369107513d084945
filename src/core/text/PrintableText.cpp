/*
 * Makes text print as what it is. Decode reads each UTF-8 sequence strictly. Printable escapes
 * control characters, invisible characters and invalid bytes, and copies the rest unchanged.
 * OnOneLine replaces control bytes with blanks instead.
 */
#include "core/text/PrintableText.h"

#include <cstdio>

namespace belegwart::text {

namespace {

// Length of the UTF-8 sequence at i and its code point; 0 when the bytes are no UTF-8.
std::size_t Decode(std::string_view text, std::size_t i, char32_t& code) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char c = byte(i);
    std::size_t length = 0;
    if (c < 0x80) {
        code = c;
        return 1;
    }
    // 0xC0, 0xC1 and every byte from 0xF5 up can never start a valid sequence, so they fail here.
    if (c >= 0xC2 && c <= 0xDF) {
        length = 2;
        code = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
        code = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4;
        code = c & 0x07;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text fails before any continuation byte is read.
    if (i + length > text.size())
        return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (byte(i + k) & 0x3F);
    }
    // Overlong forms, surrogates and code points beyond Unicode are no UTF-8.
    static constexpr char32_t Smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < Smallest[length] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
        return 0;
    return length;
}

bool Invisible(char32_t code) {
    return (code >= 0x80 && code <= 0x9F) || code == 0x2028 || code == 0x2029 ||
           (code >= 0x200E && code <= 0x200F) || (code >= 0x202A && code <= 0x202E) ||
           (code >= 0x2066 && code <= 0x2069);
}

std::string Hex(const char* format, unsigned value) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

} // namespace

std::string Printable(std::string_view text, Tabs tabs) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        char32_t code = 0;
        const std::size_t length = Decode(text, i, code);
        // Only this one byte is escaped and skipped, so the next bytes are tried again as starts
        // of sequences: E0 80 80 prints as "\xE0\x80\x80".
        if (length == 0) {
            out += Hex("\\x%02X", static_cast<unsigned char>(text[i]));
            ++i;
            continue;
        }
        if (code == '\t')
            out += tabs == Tabs::Kept ? "\t" : "\\t";
        else if (code == '\n')
            out += "\\n";
        else if (code == '\r')
            out += "\\r";
        else if (code < 0x20 || code == 0x7F)
            out += Hex("\\x%02X", static_cast<unsigned>(code));
        else if (Invisible(code))
            out += Hex("\\u%04X", static_cast<unsigned>(code));
        else
            out.append(text.substr(i, length));
        i += length;
    }
    return out;
}

// Works on single bytes, so bytes from 0x80 up, including the UTF-8 of C1 controls, stay as they
// are.
std::string OnOneLine(std::string text) {
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = ' ';
    return text;
}

} // namespace belegwart::text

/*
 * Validates, repairs and converts UTF-8 by hand, and converts between UTF-8 and UTF-16 in either
 * byte order; conversion from and to the locale passes text through repair under a UTF-8 locale
 * and otherwise hands it to the charset functions. Validation and repair share one sequence
 * checker, so they accept the same sequences. UTF-16 encoding repairs its input first, so its
 * decoder can rely on lead bytes alone.
 */
#include "core/platform/TextEncoding.h"

#include <cstdint>
#include <cstring>

namespace belegwart::platform {

namespace {

// U+FFFD in UTF-8, written once for each rejected byte.
constexpr std::string_view Replacement = "\xEF\xBF\xBD";

// Length of the valid UTF-8 sequence at p (n bytes left, n > 0), 0 when it is invalid.
std::size_t SequenceLength(const unsigned char* p, std::size_t n) {
    const unsigned char c = p[0];
    if (c < 0x80)
        return 1;
    // 0xC0 and 0xC1 could only start overlong two-byte forms of ASCII, so valid two-byte leads
    // start at 0xC2.
    if (c >= 0xC2 && c <= 0xDF)
        return n >= 2 && (p[1] & 0xC0) == 0x80 ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        if (n < 3 || (p[1] & 0xC0) != 0x80 || (p[2] & 0xC0) != 0x80)
            return 0;
        if ((c == 0xE0 && p[1] < 0xA0) || (c == 0xED && p[1] > 0x9F)) // overlong, surrogate
            return 0;
        return 3;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        if (n < 4 || (p[1] & 0xC0) != 0x80 || (p[2] & 0xC0) != 0x80 || (p[3] & 0xC0) != 0x80)
            return 0;
        if ((c == 0xF0 && p[1] < 0x90) || (c == 0xF4 && p[1] > 0x8F)) // overlong, above U+10FFFF
            return 0;
        return 4;
    }
    // Continuation bytes 0x80-0xBF used as a lead, and 0xF5-0xFF, end up here as invalid.
    return 0;
}

std::size_t SequenceLength(std::string_view s) {
    return SequenceLength(reinterpret_cast<const unsigned char*>(s.data()), s.size());
}

void AppendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// One 16-bit unit as two bytes: 0x00E4 gives E4 00 little-endian and 00 E4 big-endian.
void AppendUnit(std::string& out, std::uint32_t unit, bool bigEndian) {
    const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
    out += bigEndian ? high : low;
    out += bigEndian ? low : high;
}

} // namespace

bool IsValidUtf8(std::string_view bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t size = bytes.size();
    for (std::size_t i = 0; i < size;) {
        // Tool output is mostly ASCII: skip it eight bytes at a time.
        while (i + 8 <= size) {
            std::uint64_t word;
            std::memcpy(&word, p + i, 8);
            // Any byte with its high bit set ends the fast path, and the byte loop below then
            // stops at that byte; the load's byte order does not matter, since all eight bytes are
            // tested.
            if (word & 0x8080808080808080ULL)
                break;
            i += 8;
        }
        while (i < size && p[i] < 0x80)
            ++i;
        if (i >= size)
            break;
        const std::size_t n = SequenceLength(p + i, size - i);
        if (n == 0)
            return false;
        i += n;
    }
    return true;
}

std::string ValidUtf8(std::string_view bytes) {
    if (IsValidUtf8(bytes))
        return std::string(bytes);
    std::string out;
    out.reserve(bytes.size() + 16);
    for (std::size_t i = 0; i < bytes.size();) {
        // An invalid sequence costs one byte only, and the next byte is tried as a new start, so
        // C3 41 gives U+FFFD followed by A.
        const std::size_t n = SequenceLength(bytes.substr(i));
        if (n == 0) {
            out += Replacement;
            ++i;
        } else {
            out.append(bytes.substr(i, n));
            i += n;
        }
    }
    return out;
}

std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian) {
    std::string out;
    out.reserve(bytes.size());
    const auto unitAt = [&](std::size_t i) -> std::uint32_t {
        const auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
        return bigEndian ? (a << 8 | b) : (b << 8 | a);
    };
    std::size_t i = 0;
    for (; i + 1 < bytes.size(); i += 2) {
        const std::uint32_t unit = unitAt(i);
        // A high surrogate followed by a low one makes one code point: D83D DE00 gives 0x10000 +
        // (0x3D << 10) + 0x200 = 0x1F600.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 3 < bytes.size()) {
            const std::uint32_t next = unitAt(i + 2);
            if (next >= 0xDC00 && next <= 0xDFFF) {
                AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00));
                i += 2;
                continue;
            }
        }
        // A lone surrogate, high or low, becomes U+FFFD, because it cannot be encoded in UTF-8.
        if (unit >= 0xD800 && unit <= 0xDFFF)
            out += Replacement;
        else
            AppendUtf8(out, unit);
    }
    if (i < bytes.size())
        out += Replacement; // odd trailing byte
    return out;
}

std::string Utf8ToUtf16(std::string_view utf8, bool bigEndian) {
    // After repair every sequence is well formed, so the lead byte alone gives its length and the
    // continuation bytes need no checks.
    const std::string valid = ValidUtf8(utf8);
    std::string out;
    out.reserve(valid.size() * 2);
    for (std::size_t i = 0; i < valid.size();) {
        const auto c = static_cast<unsigned char>(valid[i]);
        const std::size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        std::uint32_t cp = n == 1 ? c : n == 2 ? c & 0x1F : n == 3 ? c & 0x0F : c & 0x07;
        for (std::size_t k = 1; k < n; ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(valid[i + k]) & 0x3F);
        i += n;
        // Above U+FFFF two units are needed: 0x1F600 - 0x10000 = 0xF600, giving 0xD800 + 0x3D =
        // D83D and 0xDC00 + 0x200 = DE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            AppendUnit(out, 0xD800 + (cp >> 10), bigEndian);
            AppendUnit(out, 0xDC00 + (cp & 0x3FF), bigEndian);
        } else {
            AppendUnit(out, cp, bigEndian);
        }
    }
    return out;
}

std::string FromLocale(std::string_view bytes) {
    return LocaleIsUtf8() ? ValidUtf8(bytes) : FromCharset(bytes, LocaleCharset());
}

std::string ToLocale(std::string_view utf8) {
    return LocaleIsUtf8() ? ValidUtf8(utf8) : ToCharset(utf8, LocaleCharset());
}

} // namespace belegwart::platform

// The locale's character set and iconv conversions (the portable parts are in ../TextEncoding.cpp).
#include "core/platform/TextEncoding.h"

#include <cerrno>
#include <clocale>
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <memory>
#include <strings.h>

namespace belegwart::platform {

namespace {

std::string DetectLocaleCharset() {
    // A locale object of our own, so that the program's global locale stays as it is.
    locale_t locale = ::newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
    if (!locale)
        return "UTF-8";
    std::string charset = ::nl_langinfo_l(CODESET, locale);
    ::freelocale(locale);
    // The C locale says ASCII; every ASCII text is UTF-8 as well, and UTF-8 keeps umlauts.
    if (charset.empty() || charset == "ANSI_X3.4-1968" || ::strcasecmp(charset.c_str(), "ASCII") == 0 ||
        ::strcasecmp(charset.c_str(), "US-ASCII") == 0)
        return "UTF-8";
    return charset;
}

struct IconvCloser {
    void operator()(void* cd) const { ::iconv_close(static_cast<iconv_t>(cd)); }
};

// Converts with iconv; a byte the source set cannot decode, or a character the target set
// lacks, is replaced and skipped so that the rest still comes through.
std::string Convert(std::string_view bytes, const char* to, const char* from, std::string_view replacement,
                    bool fromUtf8) {
    iconv_t raw = ::iconv_open(to, from);
    if (raw == reinterpret_cast<iconv_t>(-1))
        return ValidUtf8(bytes); // an unknown set: pass the text on as far as it is UTF-8
    std::unique_ptr<void, IconvCloser> cd(raw);
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 4 + 16);
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    char buffer[4096];
    while (inLeft > 0) {
        char* outPtr = buffer;
        std::size_t outLeft = sizeof buffer;
        const std::size_t rc = ::iconv(raw, &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
        if (rc != static_cast<std::size_t>(-1))
            continue;
        if (errno == E2BIG)
            continue;
        // EILSEQ or EINVAL (truncated sequence at the end): skip one input character.
        out += replacement;
        std::size_t skip = 1;
        if (fromUtf8) {
            while (skip < inLeft && (static_cast<unsigned char>(in[skip]) & 0xC0) == 0x80)
                ++skip;
        }
        in += skip;
        inLeft -= skip;
    }
    char* outPtr = buffer;
    std::size_t outLeft = sizeof buffer;
    ::iconv(raw, nullptr, nullptr, &outPtr, &outLeft);
    out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
    return out;
}

} // namespace

const std::string& LocaleCharset() {
    static const std::string charset = DetectLocaleCharset();
    return charset;
}

bool LocaleIsUtf8() {
    static const bool utf8 = ::strcasecmp(LocaleCharset().c_str(), "UTF-8") == 0 ||
                             ::strcasecmp(LocaleCharset().c_str(), "utf8") == 0;
    return utf8;
}

std::string FromCharset(std::string_view bytes, const std::string& charset) {
    return Convert(bytes, "UTF-8", charset.c_str(), "\xEF\xBF\xBD", false);
}

std::string ToCharset(std::string_view utf8, const std::string& charset) {
    return Convert(ValidUtf8(utf8), charset.c_str(), "UTF-8", "?", true);
}

} // namespace belegwart::platform

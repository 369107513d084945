#pragma once
// Text conversion at the edges of the core, which speaks UTF-8 everywhere: the locale's
// character set where tools are run and scripts written, UTF-16 for files with such a
// byte-order mark. Undecodable bytes become U+FFFD, characters a target set lacks become "?";
// none of these functions throws on bad text.

#include <string>
#include <string_view>

namespace belegwart::platform {

// The character set of the user's locale (LC_ALL, LC_CTYPE, LANG), without touching the
// program's global locale. The plain C/POSIX locale, whose set is ASCII, counts as UTF-8.
const std::string& LocaleCharset();
bool LocaleIsUtf8();

// Locale character set to UTF-8 and back.
std::string FromLocale(std::string_view bytes);
std::string ToLocale(std::string_view utf8);

// Any character set that iconv knows, to UTF-8 and back.
std::string FromCharset(std::string_view bytes, const std::string& charset);
std::string ToCharset(std::string_view utf8, const std::string& charset);

bool IsValidUtf8(std::string_view bytes);
// The bytes with every invalid UTF-8 sequence replaced by U+FFFD.
std::string ValidUtf8(std::string_view bytes);

std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian);
std::string Utf8ToUtf16(std::string_view utf8, bool bigEndian);

} // namespace belegwart::platform

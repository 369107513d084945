/*
 * Each function scans the whole value first and returns it unchanged when no byte needs quoting,
 * so an empty value comes back empty. Otherwise it wraps the value: in single quotes for POSIX sh,
 * or in double quotes for Windows batch with every % and " doubled.
 */
#include "core/platform/ShellQuoting.h"

namespace belegwart::platform {

namespace {

bool SafeForPosix(unsigned char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
        return true;
    switch (c) {
    case '_':
    case '.':
    case '/':
    case ':':
    case '=':
    case '+':
    case ',':
    case '@':
    case '%':
    case '-':
        return true;
    default:
        return false;
    }
}

bool NeedsWindowsQuotes(unsigned char c) {
    if (c <= ' ' || c >= 0x7F)
        return true;
    switch (c) {
    case '&':
    case '|':
    case '<':
    case '>':
    case '^':
    case '(':
    case ')':
    case '!':
    case '"':
    case '%':
        return true;
    default:
        return false;
    }
}

} // namespace

std::string QuotePosix(std::string_view value) {
    bool safe = true;
    for (unsigned char c : value)
        safe = safe && SafeForPosix(c);
    if (safe)
        return std::string(value);
    std::string quoted = "'";
    for (char c : value) {
        // Nothing escapes inside single quotes, so a quote closes the quoted part, adds an escaped
        // quote and reopens it: it's becomes 'it'\''s'.
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    quoted += '\'';
    return quoted;
}

std::string QuoteWindows(std::string_view value) {
    bool plain = true;
    for (unsigned char c : value)
        plain = plain && !NeedsWindowsQuotes(c);
    if (plain)
        return std::string(value);
    std::string quoted = "\"";
    for (char c : value) {
        if (c == '\r' || c == '\n')
            continue;
        // Appending here and once more below doubles the character: 50% becomes "50%%" and a"b
        // becomes "a""b".
        if (c == '%' || c == '"')
            quoted += c;
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

} // namespace belegwart::platform

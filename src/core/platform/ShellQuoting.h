#pragma once
// Quoting of one word for the interpreter that reads a tool script. A file name is outside
// input: whatever it holds, the quoted form is read back as exactly that one word.

#include <string>
#include <string_view>

namespace belegwart::platform {

// POSIX sh: a value with any character outside A-Z a-z 0-9 _ . / : = + , @ % - goes into single
// quotes, each ' inside written as '\''. An empty value stays empty.
std::string QuotePosix(std::string_view value);

// Windows batch: a value with a blank, a control character or a batch metacharacter
// (& | < > ^ ( ) ! " %) or any non-ASCII character goes into double quotes; every % is doubled
// (a batch line expands %...% even inside quotes) and an inner " is doubled. ";", "," and "="
// only part words and cannot start a command, so a class path keeps its plain form. Line
// breaks, which no Windows file name holds, are dropped. An empty value stays empty.
std::string QuoteWindows(std::string_view value);

} // namespace belegwart::platform

#pragma once
// Names and messages for a terminal or a log: a file name may hold escape sequences that would
// drive the terminal, or a line break that would forge a line of output. Such characters are
// shown as visible escapes instead, so that each printed line is one line and says what it says.

#include <string>
#include <string_view>

namespace belegwart::text {

// Tab, line feed and carriage return as "\t", "\n", "\r"; every other control character
// (C0, DEL) and every byte that is no UTF-8 as "\xHH" (ESC: "\x1B"); the C1 controls, the Unicode
// line and paragraph separators and the bidirectional controls as "\uHHHH". Everything else,
// backslashes included, stays as it is.
// Logs keep their tabs (a Java stack trace indents with them); a tab-separated line does not.
enum class Tabs { Escaped, Kept };
std::string Printable(std::string_view text, Tabs tabs = Tabs::Escaped);

// Every control character (C0, DEL) as a blank: for a text that must stay on its line where
// escapes would only be noise (a log's note, a field of a tab-separated line).
std::string OnOneLine(std::string text);

} // namespace belegwart::text

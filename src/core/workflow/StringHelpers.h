#pragma once
// Small text helpers of the test run. Trimming removes every character below 33 from both
// ends; upper-casing maps a to z only.

#include "core/text/StringList.h"

#include <string>

namespace belegwart::workflow {

// The last _Count characters (bytes) of _Text; all of it when _Count exceeds its length,
// nothing when _Count is 0 or negative.
std::string LastChars(const std::string& _Text, int _Count);

// _Folder trimmed, with "/" appended when it does not end in one; blank gives "".
std::string WithTrailingBackslash(const std::string& _Folder);

// Index of the first line at or after _StartIndex (negative counts as 0) whose trimmed,
// upper-cased text contains the trimmed, upper-cased _SearchText; -1 when none does.
int FindLineContaining(const text::StringList& _Lines, const std::string& _SearchText, int _StartIndex);

std::string TrimControl(const std::string& text);
std::string UpperAscii(std::string text);

// "1 Fehler", "3 Warnungen": the count with the word for one or for many.
std::string Counted(int count, const char* one, const char* many);

} // namespace belegwart::workflow

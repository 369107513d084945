/*
 * Byte-level text helpers: trimming by byte value, upper-casing of ASCII letters only, and a
 * case-insensitive line search built from both.
 */
#include "core/workflow/StringHelpers.h"

namespace belegwart::workflow {

std::string LastChars(const std::string& _Text, int _Count) {
    if (_Count <= 0) {
        return {};
    }
    const auto count = static_cast<std::size_t>(_Count);
    // The cast is only reached for _Count > 0; a count of at least the length returns the whole
    // text.
    return count >= _Text.size() ? _Text : _Text.substr(_Text.size() - count);
}

std::string TrimControl(const std::string& text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    // Bytes below 33 are the space and control characters. The cast keeps UTF-8 bytes of 128 and
    // above from reading as negative and being trimmed.
    while (begin < end && static_cast<unsigned char>(text[begin]) < 33) {
        ++begin;
    }
    while (end > begin && static_cast<unsigned char>(text[end - 1]) < 33) {
        --end;
    }
    return text.substr(begin, end - begin);
}

std::string UpperAscii(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return text;
}

std::string WithTrailingBackslash(const std::string& _Folder) {
    std::string folder = TrimControl(_Folder);
    // The separator appended is '/'. Input made only of control characters trims to empty and
    // stays empty.
    if (!folder.empty() && LastChars(folder, 1) != "/") {
        folder += "/";
    }
    return folder;
}

int FindLineContaining(const text::StringList& _Lines, const std::string& _SearchText, int _StartIndex) {
    // The needle is normalised once. An empty needle is found in every line, so the first line at
    // or after the start index matches.
    const std::string needle = UpperAscii(TrimControl(_SearchText));
    for (std::size_t i = _StartIndex < 0 ? 0 : static_cast<std::size_t>(_StartIndex); i < _Lines.count();
         ++i) {
        if (UpperAscii(TrimControl(_Lines[i])).find(needle) != std::string::npos) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

std::string Counted(int count, const char* one, const char* many) {
    // Only a count of exactly 1 takes the singular: 0 gives "0 Warnungen".
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

} // namespace belegwart::workflow

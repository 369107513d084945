/*
 * Keeps text as a vector of lines: setText splits it at CR, LF or CR LF, and text() joins the
 * lines again with CR LF. loadFromFile reads the whole file, chooses the encoding by its
 * byte-order mark, converts the bytes to UTF-8 and records that encoding in m_encoding. The
 * one-argument saveToFile writes the file back in that recorded encoding. Each save converts the
 * joined text, puts the matching mark in front and writes through WriteFileAtomically. The free
 * functions apply the same CR LF rule to one string without building the vector of lines.
 */
#include "core/text/StringList.h"

#include "core/Error.h"
#include "core/platform/Files.h"
#include "core/platform/TextEncoding.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

namespace belegwart::text {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view Utf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view Utf16LeBom = "\xFF\xFE";
constexpr std::string_view Utf16BeBom = "\xFE\xFF";

std::string ReadAll(const fs::path& file) {
    return platform::ReadWholeFile(file);
}

// Complete or not at all: a file cut short by a full disk never stays under the name.
void WriteAll(const fs::path& file, std::string_view bytes) {
    platform::WriteFileAtomically(file, bytes);
}

} // namespace

void StringList::setText(std::string_view text) {
    m_lines.clear();
    std::size_t start = 0;
    // A trailing break adds no empty last line: "a\n" gives one line, and an empty text gives
    // none.
    while (start < text.size()) {
        // Either break character ends a line; a CR directly followed by LF is skipped as one break
        // below, so "a\r\nb" gives two lines, not three.
        const std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            m_lines.emplace_back(text.substr(start));
            return;
        }
        m_lines.emplace_back(text.substr(start, end - start));
        start = end + 1;
        if (text[end] == '\r' && start < text.size() && text[start] == '\n')
            ++start;
    }
}

std::string StringList::text() const {
    std::size_t size = 0;
    for (const std::string& line : m_lines)
        size += line.size() + 2;
    std::string result;
    result.reserve(size);
    for (const std::string& line : m_lines) {
        result += line;
        result += "\r\n";
    }
    return result;
}

void StringList::insert(std::size_t index, std::string line) {
    // An index past the end is clamped, so the entry is appended rather than inserted out of
    // range.
    if (index > m_lines.size())
        index = m_lines.size();
    m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(index), std::move(line));
}

void StringList::loadFromFile(const fs::path& file) {
    const std::string bytes = ReadAll(file);
    const std::string_view view(bytes);
    // The UTF-8 mark is tested first; the two UTF-16 marks share no first byte with it, so the
    // order decides nothing between them.
    if (view.starts_with(Utf8Bom)) {
        m_encoding = Encoding::Utf8;
        setText(platform::ValidUtf8(view.substr(Utf8Bom.size())));
    } else if (view.starts_with(Utf16LeBom)) {
        m_encoding = Encoding::Utf16LE;
        // substr(2) drops the two-byte mark; the flag is false here for little-endian and true
        // below for big-endian.
        setText(platform::Utf16ToUtf8(view.substr(2), false));
    } else if (view.starts_with(Utf16BeBom)) {
        m_encoding = Encoding::Utf16BE;
        setText(platform::Utf16ToUtf8(view.substr(2), true));
    } else {
        // Without a mark the bytes are read as the locale's character set, even when they are
        // UTF-8 that carries no mark.
        m_encoding = Encoding::Locale;
        setText(platform::FromLocale(view));
    }
}

// m_encoding is left unchanged, so a later one-argument saveToFile keeps whatever encoding was
// recorded before.
void StringList::loadFromFileUtf8(const fs::path& file) {
    const std::string bytes = ReadAll(file);
    std::string_view view(bytes);
    if (view.starts_with(Utf8Bom))
        view.remove_prefix(Utf8Bom.size());
    setText(platform::ValidUtf8(view));
}

void StringList::saveToFile(const fs::path& file) const {
    saveToFile(file, m_encoding);
}

void StringList::saveToFile(const fs::path& file, Encoding encoding) const {
    const std::string content = text();
    switch (encoding) {
    case Encoding::Locale:
        WriteAll(file, platform::ToLocale(content));
        break;
    case Encoding::Utf8:
        WriteAll(file, std::string(Utf8Bom) + platform::ValidUtf8(content));
        break;
    case Encoding::Utf16LE:
        WriteAll(file, std::string(Utf16LeBom) + platform::Utf8ToUtf16(content, false));
        break;
    case Encoding::Utf16BE:
        WriteAll(file, std::string(Utf16BeBom) + platform::Utf8ToUtf16(content, true));
        break;
    }
}

std::string CrLfText(std::string_view text) {
    std::string result;
    // The extra room covers single-byte breaks growing into CR LF.
    result.reserve(text.size() + text.size() / 32 + 2);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\r' && c != '\n') {
            result += c;
            continue;
        }
        result += "\r\n";
        // A CR LF pair gives one CR LF, and a lone CR or LF each gives one, as setText splits
        // them.
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
    }
    // Like text(), every line ends with CR LF, the last one included; "a" becomes "a\r\n", and
    // empty input stays empty.
    if (!text.empty() && text.back() != '\r' && text.back() != '\n')
        result += "\r\n";
    return result;
}

std::string ReadUtf8Text(const fs::path& file) {
    const std::string bytes = ReadAll(file);
    std::string_view view(bytes);
    if (view.starts_with(Utf8Bom))
        view.remove_prefix(Utf8Bom.size());
    return CrLfText(platform::ValidUtf8(view));
}

void WriteUtf8Text(const fs::path& file, std::string_view text) {
    std::string content(Utf8Bom);
    // Normalised first, then validated and put behind the UTF-8 mark, as saveToFile with
    // Encoding::Utf8 does.
    content += platform::ValidUtf8(CrLfText(text));
    WriteAll(file, content);
}

} // namespace belegwart::text

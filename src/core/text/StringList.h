#pragma once
// An ordered list of UTF-8 text lines: the Info log, content files, scripts and reports.
// Text is split at CR, LF or CR LF and joined with CR LF after every line, the last one
// included. Loading detects a byte-order mark (UTF-8, UTF-16 LE/BE), else assumes the
// locale's character set, and remembers what it found for a later save.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace belegwart::text {

enum class Encoding {
    Locale,  // the locale's character set, no byte-order mark
    Utf8,    // UTF-8 with byte-order mark EF BB BF
    Utf16LE, // with byte-order mark FF FE
    Utf16BE, // with byte-order mark FE FF
};

class StringList {
public:
    // Replaces all lines by the lines of the text.
    void setText(std::string_view text);
    // Every line followed by CR LF; empty when there are no lines.
    std::string text() const;

    std::vector<std::string>& lines() { return m_lines; }
    const std::vector<std::string>& lines() const { return m_lines; }
    std::size_t count() const { return m_lines.size(); }
    std::string& operator[](std::size_t i) { return m_lines[i]; }
    const std::string& operator[](std::size_t i) const { return m_lines[i]; }
    // Appends one entry; an entry with line breaks of its own stays one entry.
    void add(std::string line) { m_lines.push_back(std::move(line)); }
    void insert(std::size_t index, std::string line);
    void clear() { m_lines.clear(); }

    // Loads with byte-order-mark detection and remembers the encoding. Throws FileError.
    void loadFromFile(const std::filesystem::path& file);
    // Loads as UTF-8; a UTF-8 byte-order mark at the start is skipped. Throws FileError.
    void loadFromFileUtf8(const std::filesystem::path& file);
    // Saves in the remembered encoding (Locale when nothing was loaded). Throws FileError.
    void saveToFile(const std::filesystem::path& file) const;
    // Saves in the given encoding, with its byte-order mark. Throws FileError.
    void saveToFile(const std::filesystem::path& file, Encoding encoding) const;

    Encoding encoding() const { return m_encoding; }

private:
    std::vector<std::string> m_lines;
    Encoding m_encoding = Encoding::Locale;
};

// The text as setText and text() give it, without a list of lines: a page of hundreds of MB
// would cost as much again in small strings.
std::string CrLfText(std::string_view text);
// loadFromFileUtf8 and text() in one, the same way. Throws FileError.
std::string ReadUtf8Text(const std::filesystem::path& file);
// setText and saveToFile(file, Encoding::Utf8) in one, the same way. Throws FileError.
void WriteUtf8Text(const std::filesystem::path& file, std::string_view text);

} // namespace belegwart::text

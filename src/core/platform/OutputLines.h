#pragma once
// Console output of a tool, turned into lines as it arrives. Lines end at CR, LF or CR LF, also
// when a CR LF pair or a character is split between two reads; each complete line is decoded
// from the locale's character set as a whole. Zero bytes are dropped: they are not text, and
// dropping them leaves the rest of a line readable (also output that came as UTF-16).

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace belegwart::platform {

class OutputLines {
public:
    // The next bytes of the output, in the order they were read.
    void feed(std::string_view bytes);
    // Ends the output: a last line without line end counts as a line.
    void finish();
    // Appends a line of our own (a note about the run), after the output so far.
    void addNote(std::string line);

    const std::vector<std::string>& lines() const { return m_lines; }
    std::vector<std::string> takeLines();
    std::size_t byteCount() const { return m_bytes; }

private:
    void complete();

    std::vector<std::string> m_lines;
    std::string m_partial;
    bool m_afterCr = false;
    std::size_t m_bytes = 0;
};

} // namespace belegwart::platform

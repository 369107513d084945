#include "core/platform/OutputLines.h"

#include "core/platform/TextEncoding.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace belegwart::platform {

void OutputLines::feed(std::string_view bytes) {
    m_bytes += bytes.size();
    std::size_t i = 0;
    if (m_afterCr && !bytes.empty()) {
        m_afterCr = false;
        if (bytes[0] == '\n')
            i = 1; // second half of a CR LF split between two reads
    }
    while (i < bytes.size()) {
        const char* start = bytes.data() + i;
        const std::size_t rest = bytes.size() - i;
        // Line ends are single bytes in every character set a locale can have, so the
        // bytes may be cut here before decoding.
        const char* lf = static_cast<const char*>(std::memchr(start, '\n', rest));
        const char* cr = static_cast<const char*>(
            std::memchr(start, '\r', lf ? static_cast<std::size_t>(lf - start) : rest));
        const char* end = cr ? cr : lf;
        if (!end) {
            m_partial.append(start, rest);
            return;
        }
        m_partial.append(start, static_cast<std::size_t>(end - start));
        complete();
        i = static_cast<std::size_t>(end - bytes.data()) + 1;
        if (*end == '\r') {
            if (i < bytes.size()) {
                if (bytes[i] == '\n')
                    ++i;
            } else {
                m_afterCr = true;
            }
        }
    }
}

void OutputLines::finish() {
    // A rest of nothing but zero bytes is no line (UTF-16 output ends with half a line end).
    if (m_partial.find_first_not_of('\0') != std::string::npos)
        complete();
    m_partial.clear();
    m_afterCr = false;
}

void OutputLines::addNote(std::string line) {
    finish();
    m_lines.push_back(std::move(line));
}

std::vector<std::string> OutputLines::takeLines() {
    std::vector<std::string> lines = std::move(m_lines);
    m_lines.clear();
    return lines;
}

void OutputLines::complete() {
    if (std::memchr(m_partial.data(), '\0', m_partial.size()))
        m_partial.erase(std::remove(m_partial.begin(), m_partial.end(), '\0'), m_partial.end());
    // Every locale's set agrees with ASCII, so elsewhere only lines with other bytes are converted.
    const bool asIs =
        LocaleIsUtf8() ? IsValidUtf8(m_partial) : std::all_of(m_partial.begin(), m_partial.end(), [](char c) {
            return static_cast<unsigned char>(c) < 0x80;
        });
    if (asIs)
        m_lines.push_back(std::move(m_partial));
    else
        m_lines.push_back(FromLocale(m_partial));
    m_partial.clear();
}

} // namespace belegwart::platform

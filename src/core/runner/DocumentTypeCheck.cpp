#include "core/runner/DocumentTypeCheck.h"

#include <fstream>
#include <string>
#include <string_view>

namespace belegwart::runner {

namespace {

// The prolog of any real document is short; a longer one (a giant comment) is read to its end
// all the same, in pieces of this size.
constexpr std::size_t kChunk = 64 * 1024;

// Reads the file's characters without zero bytes, piece by piece, as far as the caller asks.
class PrologReader {
public:
    explicit PrologReader(const std::filesystem::path& file) : m_in(file, std::ios::binary) {}

    // The character at offset i, or -1 at the end of the file.
    int at(std::size_t i) {
        while (i >= m_text.size() && fill()) {
        }
        return i < m_text.size() ? static_cast<unsigned char>(m_text[i]) : -1;
    }

    bool startsWith(std::size_t i, std::string_view s) {
        for (std::size_t k = 0; k < s.size(); ++k)
            if (at(i + k) != static_cast<unsigned char>(s[k]))
                return false;
        return true;
    }

    // The offset just past the next occurrence of s at or after i, or npos.
    std::size_t after(std::size_t i, std::string_view s) {
        for (; at(i) >= 0; ++i)
            if (startsWith(i, s))
                return i + s.size();
        return std::string::npos;
    }

private:
    bool fill() {
        if (!m_in)
            return false;
        char buffer[kChunk];
        m_in.read(buffer, sizeof buffer);
        const std::streamsize n = m_in.gcount();
        for (std::streamsize k = 0; k < n; ++k)
            if (buffer[k] != '\0')
                m_text += buffer[k];
        return n > 0;
    }

    std::ifstream m_in;
    std::string m_text;
};

} // namespace

bool HasDocumentTypeDeclaration(const std::filesystem::path& file) {
    PrologReader r(file);
    std::size_t i = 0;
    while (i != std::string::npos && r.at(i) >= 0) {
        if (r.at(i) != '<') {
            ++i; // byte-order mark, white space, or text the parser will refuse anyway
            continue;
        }
        if (r.startsWith(i, "<?"))
            i = r.after(i + 2, "?>");
        else if (r.startsWith(i, "<!--"))
            i = r.after(i + 4, "-->");
        else if (r.startsWith(i, "<!DOCTYPE") || r.startsWith(i, "<!doctype"))
            return true;
        else
            return false; // the first element: nothing after it can be a declaration
    }
    return false;
}

} // namespace belegwart::runner

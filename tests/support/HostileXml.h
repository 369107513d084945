#pragma once
// Hostile XML for tests: an entity-expansion bomb and text in an EBCDIC code page.

#include <iconv.h>

#include <string>

namespace belegwart::test {

// "<?xml …?>" and a document type "Invoice" whose entity l<levels> expands to 10^levels times
// "lol"; the caller adds the root element that uses it.
inline std::string EntityBombProlog(int levels) {
    std::string prolog = "<?xml version=\"1.0\"?>\n<!DOCTYPE Invoice [\n<!ENTITY l0 \"lol\">\n";
    for (int level = 1; level <= levels; ++level) {
        prolog += "<!ENTITY l" + std::to_string(level) + " \"";
        for (int i = 0; i < 10; ++i)
            prolog += "&l" + std::to_string(level - 1) + ";";
        prolog += "\">\n";
    }
    return prolog + "]>\n";
}

// The text in an EBCDIC code page (IBM037), as a mainframe would write it; empty when the
// system cannot convert it.
inline std::string Ebcdic(const std::string& text) {
    iconv_t cd = iconv_open("IBM037", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return {};
    std::string in = text, out(text.size() * 2, '\0');
    char* from = in.data();
    char* to = out.data();
    std::size_t fromLeft = in.size(), toLeft = out.size();
    const std::size_t converted = iconv(cd, &from, &fromLeft, &to, &toLeft);
    iconv_close(cd);
    if (converted == static_cast<std::size_t>(-1))
        return {};
    out.resize(out.size() - toLeft);
    return out;
}

} // namespace belegwart::test

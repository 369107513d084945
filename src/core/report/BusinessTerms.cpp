/*
 * Builds the term table from tab-separated text with three fields per line: "name" lines map a
 * term to its German label, and "path" lines record an element path a term is read from. Load
 * reads the whole file as bytes and hands it to Parse. Parse fills all four maps in one pass, so
 * Name, TermAt, TermsAt and PathsOf only look up what Parse stored. A path read by two different
 * terms keeps an empty term in m_paths, so TermAt gives nothing there while TermsAt still lists
 * both. After parsing, a non-empty table gets its missing labels from a fixed list.
 */
#include "core/report/BusinessTerms.h"

#include <fstream>
#include <iterator>
#include <string_view>
#include <utility>
#include <vector>

namespace belegwart::report {

namespace {

// Splits at every tab and keeps empty fields: "a\t\tb" gives three fields with an empty middle
// one. A line without tabs gives one field, which Parse's count check then rejects.
std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> fields;
    for (std::size_t start = 0;;) {
        const auto tab = line.find('\t', start);
        fields.push_back(
            line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
        if (tab == std::string_view::npos)
            return fields;
        start = tab + 1;
    }
}

// German names of EN 16931 terms that the visualisation's labels leave out (mostly groups)
// or give only as a bare "Name", which the table would otherwise show for five fields.
constexpr std::pair<std::string_view, std::string_view> SupplementedNames[] = {
    {"BG-2", "Prozesssteuerung"},
    {"BG-5", "Postanschrift des Verkäufers"},
    {"BG-6", "Kontaktdaten des Verkäufers"},
    {"BG-8", "Postanschrift des Käufers"},
    {"BG-9", "Kontaktdaten des Käufers"},
    {"BG-12", "Postanschrift des Steuervertreters"},
    {"BG-14", "Rechnungszeitraum"},
    {"BG-15", "Lieferanschrift"},
    {"BG-16", "Zahlungsanweisungen"},
    {"BG-24", "Rechnungsbegründende Unterlagen"},
    {"BG-25", "Rechnungsposition"},
    {"BG-30", "Umsatzsteuerinformationen der Rechnungsposition"},
    {"BT-41", "Kontaktstelle des Verkäufers"},
    {"BT-44", "Name des Käufers"},
    {"BT-56", "Kontaktstelle des Käufers"},
    {"BT-59", "Name des Zahlungsempfängers"},
    {"BT-62", "Name des Steuervertreters des Verkäufers"},
    {"BT-128", "Objektkennung der Rechnungsposition"},
    {"BT-160", "Name des Artikelattributs"},
    {"BT-161", "Wert des Artikelattributs"},
};

} // namespace

BusinessTerms BusinessTerms::Load(const std::filesystem::path& file) {
    // Binary mode passes line ends through unchanged; Parse removes a trailing '\r' itself.
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return {};
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return Parse(text);
}

BusinessTerms BusinessTerms::Parse(std::string_view text) {
    BusinessTerms terms;
    // Each pass takes one line up to the next newline or the end of the text. A last line without
    // a newline is still read, and start then jumps past the text, which ends the loop.
    for (std::size_t start = 0; start < text.size();) {
        auto end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        const auto f = Fields(line);
        // A line needs exactly three fields with a non-empty key and value. Lines of another shape
        // are skipped, and so is any first field other than "name" or "path".
        if (f.size() != 3 || f[1].empty() || f[2].empty())
            continue;
        if (f[0] == "name") {
            // emplace keeps the first label when a term appears twice; later names for the same
            // term are ignored.
            terms.m_names.emplace(std::string(f[1]), std::string(f[2]));
        } else if (f[0] == "path") {
            // Allowances and charges share their elements: such a path names no single term.
            terms.m_pathsOfTerm.emplace(std::string(f[1]), std::string(f[2]));
            // Both multimaps keep every pair, duplicates included, and keep insertion order among
            // equal keys; TermsAt and PathsOf return them in that order.
            terms.m_termsAtPath.emplace(std::string(f[2]), std::string(f[1]));
            // Example: "path BG-20 /Invoice/AllowanceCharge" followed by "path BG-21
            // /Invoice/AllowanceCharge". The second emplace fails and the terms differ, so the
            // stored term is cleared. A repeated line with the same term leaves it unchanged.
            const auto [it, added] = terms.m_paths.emplace(std::string(f[2]), std::string(f[1]));
            if (!added && it->second != f[1])
                it->second.clear();
        }
    }
    // A table that has names gets the ones it lacks; an empty one stays empty.
    if (!terms.m_names.empty()) {
        // A term the table lacks gets the fixed label, and a table label that is exactly "Name" is
        // replaced. Any other label the table gives is kept.
        for (const auto& [term, name] : SupplementedNames) {
            auto it = terms.m_names.find(term);
            if (it == terms.m_names.end())
                terms.m_names.emplace(std::string(term), std::string(name));
            else if (it->second == "Name")
                it->second = name;
        }
    }
    return terms;
}

std::string BusinessTerms::Name(std::string_view term) const {
    const auto it = m_names.find(term);
    return it == m_names.end() ? std::string() : it->second;
}

std::string BusinessTerms::TermAt(std::string_view path) const {
    const auto it = m_paths.find(path);
    return it == m_paths.end() ? std::string() : it->second;
}

std::vector<std::string> BusinessTerms::TermsAt(std::string_view path) const {
    std::vector<std::string> found;
    const auto [from, to] = m_termsAtPath.equal_range(path);
    for (auto it = from; it != to; ++it)
        found.push_back(it->second);
    return found;
}

std::vector<std::string> BusinessTerms::PathsOf(std::string_view term) const {
    std::vector<std::string> paths;
    const auto [from, to] = m_pathsOfTerm.equal_range(term);
    for (auto it = from; it != to; ++it)
        paths.push_back(it->second);
    return paths;
}

} // namespace belegwart::report

#pragma once
// The business terms of EN 16931 / XRechnung (BT-…, BG-…) with their German labels and the
// invoice elements they are read from, as the installation writes them from the visualisation
// sheets into "business-terms.tsv" beside the xsl folder (distribution/sheets/business-terms.xsl).
//
//     const auto terms = BusinessTerms::Load(visualizationFolder / BusinessTermsFileName);
//     terms.Name("BT-131");   // "Gesamtpreis (netto)"
//     terms.TermAt("/Invoice/InvoiceLine/LineExtensionAmount");   // "BT-131"

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace belegwart::report {

inline constexpr const char* BusinessTermsFileName = "business-terms.tsv";

class BusinessTerms {
public:
    // An empty table: every lookup finds nothing.
    BusinessTerms() = default;

    // Reads the table; a missing or unreadable file gives the empty table (places then go
    // without names), lines of another form are skipped.
    static BusinessTerms Load(const std::filesystem::path& file);
    // The same from the table's text.
    static BusinessTerms Parse(std::string_view text);

    // The German label of a term ("BT-131"), or empty when the table has none.
    std::string Name(std::string_view term) const;
    // The term read from an element, given as "/Root/Child/…" without prefixes or positions;
    // empty when no term or more than one term is read from it.
    std::string TermAt(std::string_view path) const;

    // Every term read from an element (allowances and charges share theirs), in the table's order.
    std::vector<std::string> TermsAt(std::string_view path) const;

    // The element paths ("/Invoice/InvoiceLine/LineExtensionAmount") the term is read from.
    std::vector<std::string> PathsOf(std::string_view term) const;

    bool empty() const { return m_names.empty() && m_paths.empty(); }
    // Every term with its German label, ordered by the term's text ("BG-1", "BG-10", …).
    const std::map<std::string, std::string, std::less<>>& Names() const { return m_names; }

private:
    std::map<std::string, std::string, std::less<>> m_names;
    std::map<std::string, std::string, std::less<>> m_paths; // an empty term: several terms
    std::multimap<std::string, std::string, std::less<>> m_pathsOfTerm;
    std::multimap<std::string, std::string, std::less<>> m_termsAtPath;
};

} // namespace belegwart::report

#include "core/report/BusinessTerms.h"

#include <fstream>
#include <iterator>
#include <vector>

namespace belegwart::report {

namespace {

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

} // namespace

BusinessTerms BusinessTerms::Load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return {};
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return Parse(text);
}

BusinessTerms BusinessTerms::Parse(std::string_view text) {
    BusinessTerms terms;
    for (std::size_t start = 0; start < text.size();) {
        auto end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        const auto f = Fields(line);
        if (f.size() != 3 || f[1].empty() || f[2].empty())
            continue;
        if (f[0] == "name") {
            terms.m_names.emplace(std::string(f[1]), std::string(f[2]));
        } else if (f[0] == "path") {
            // Allowances and charges share their elements: such a path names no single term.
            const auto [it, added] = terms.m_paths.emplace(std::string(f[2]), std::string(f[1]));
            if (!added && it->second != f[1])
                it->second.clear();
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

} // namespace belegwart::report

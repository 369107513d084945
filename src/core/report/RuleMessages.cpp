/*
 * Builds lookup tables once from every compiled-in message table and answers GermanMessage from
 * them. Each table line becomes a plain rule text, a form bound to a rule, or a free form, and
 * each form's English pattern is cut at its "{}" holes into pieces. GermanMessage strips a leading
 * "[ID]" from the original and tries three sources in turn: the rule's forms, then the rule's
 * plain text, then the free forms. It then fills the chosen German text's holes with the matched
 * parts, in order. The tables keep views into the embedded texts rather than copies.
 */
#include "core/report/RuleMessages.h"

#include "core/report/RuleMessageTables.h"

#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace belegwart::report {

namespace {

constexpr std::string_view Hole = "{}";

struct Pattern {
    std::vector<std::string_view> pieces; // the text around the holes; one more than holes
    std::string_view german;
};

struct Tables {
    std::unordered_map<std::string_view, std::string_view> byRule;
    std::unordered_map<std::string_view, std::vector<Pattern>> ruleForms; // "BR-66~…"
    std::vector<Pattern> forms; // "~…"; both in the order of the files and their lines
};

// Splits at each "{}": "a{}b{}" gives "a", "b" and "". The last piece is pushed when find fails,
// so there is always one piece more than holes, and a pattern without holes is a single piece.
std::vector<std::string_view> Pieces(std::string_view pattern) {
    std::vector<std::string_view> pieces;
    for (auto hole = pattern.find(Hole);; hole = pattern.find(Hole)) {
        pieces.push_back(pattern.substr(0, hole));
        if (hole == std::string_view::npos)
            return pieces;
        pattern.remove_prefix(hole + Hole.size());
    }
}

// "ID<TAB>text", "ID~form<TAB>text" or "~form<TAB>text" lines; comment lines (#), blank lines and
// lines of another form are skipped (the tables' test names them). The first line of an id wins.
void Add(Tables& tables, std::string_view text) {
    while (!text.empty()) {
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // A trailing carriage return is dropped, so tables saved with either line end read alike.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        const auto tab = line.find('\t');
        // A tab at position 0 would mean an empty key, and a tab at the end an empty German text;
        // both are skipped, so every stored entry has a key and a non-empty text.
        if (line.empty() || line.front() == '#' || tab == 0 || tab == std::string_view::npos ||
            tab + 1 == line.size())
            continue;
        const std::string_view key = line.substr(0, tab);
        const std::string_view german = line.substr(tab + 1);
        const auto tilde = key.find('~');
        // A leading "~" marks a free form, and a "~" further in splits the rule id from its form.
        // For plain ids, emplace leaves an existing key untouched, which is what makes the first
        // line of an id win.
        if (tilde == 0)
            tables.forms.push_back({Pieces(key.substr(1)), german});
        else if (tilde != std::string_view::npos)
            tables.ruleForms[key.substr(0, tilde)].push_back({Pieces(key.substr(tilde + 1)), german});
        else
            tables.byRule.emplace(key, german);
    }
}

const Tables& AllTables() {
    // Built in a function-local static, which C++ initialises once even under concurrent first
    // calls; afterwards the tables are only read.
    static const Tables tables = [] {
        Tables t;
        for (const auto& file : RuleMessageTables())
            Add(t, file.text);
        return t;
    }();
    return tables;
}

// The parts of the text in the pattern's holes, when the whole text matches; each part is the
// shortest that lets the next piece follow.
std::optional<std::vector<std::string_view>> Match(const Pattern& pattern, std::string_view text) {
    const auto& pieces = pattern.pieces;
    // The first piece must open the text exactly; an empty first piece always matches.
    if (text.substr(0, pieces.front().size()) != pieces.front())
        return std::nullopt;
    text.remove_prefix(pieces.front().size());
    std::vector<std::string_view> parts;
    for (std::size_t i = 1; i < pieces.size(); ++i) {
        const bool last = i + 1 == pieces.size();
        // The last piece must end the text, so it is sought from the back. Any other piece is
        // sought from position 1 on. Example: pieces "Element '" and "' is marked" with text
        // "Element 'X' is marked" leave "X' is marked"; the last piece sits at 1, giving the part
        // "X".
        const auto at = last ? (text.size() >= pieces[i].size() && text.ends_with(pieces[i])
                                    ? text.size() - pieces[i].size()
                                    : std::string_view::npos)
                             : text.find(pieces[i], 1);
        // Position 0 would make an empty part, so a hole always takes at least one character.
        if (at == std::string_view::npos || at == 0)
            return std::nullopt;
        parts.push_back(text.substr(0, at));
        text.remove_prefix(at + pieces[i].size());
    }
    // With no holes the pattern must equal the whole text; with holes, the last piece has already
    // anchored the end.
    if (pieces.size() == 1 && !text.empty())
        return std::nullopt;
    return parts;
}

// Fills holes left to right. Holes beyond the given parts stay as "{}" in the appended remainder,
// and parts beyond the holes are dropped.
std::string Filled(std::string_view german, const std::vector<std::string_view>& parts) {
    std::string out;
    std::size_t next = 0;
    for (auto hole = german.find(Hole); hole != std::string_view::npos && next < parts.size();
         hole = german.find(Hole)) {
        out.append(german.substr(0, hole)).append(parts[next++]);
        german.remove_prefix(hole + Hole.size());
    }
    return out.append(german);
}

// The text after a leading "[ID]" and the dash or blanks behind it.
std::string_view WithoutRuleName(std::string_view text) {
    // Example: "[BR-CO-10]-Sum of …" gives "Sum of …"; without a closing "]" the text stays whole.
    if (text.empty() || text.front() != '[')
        return text;
    const auto close = text.find(']');
    if (close == std::string_view::npos)
        return text;
    text.remove_prefix(close + 1);
    while (!text.empty() && (text.front() == '-' || text.front() == ' '))
        text.remove_prefix(1);
    return text;
}

} // namespace

std::string GermanMessage(std::string_view rule, std::string_view original) {
    const auto& tables = AllTables();
    const std::string_view text = WithoutRuleName(original);
    // Forms are tried in table order and the first full match wins. An empty text matches no form,
    // so it falls through to the plain rule text.
    const auto first = [&text](const std::vector<Pattern>& forms) -> std::optional<std::string> {
        if (!text.empty())
            for (const auto& form : forms)
                if (const auto parts = Match(form, text))
                    return Filled(form.german, *parts);
        return std::nullopt;
    };
    // A rule's own forms come before its plain text, so one id can carry different German texts
    // for different English wordings.
    if (const auto it = tables.ruleForms.find(rule); it != tables.ruleForms.end())
        if (auto german = first(it->second))
            return *std::move(german);
    if (const auto it = tables.byRule.find(rule); it != tables.byRule.end())
        return std::string(it->second);
    // Free forms are the last resort; no match gives an empty string.
    return first(tables.forms).value_or(std::string());
}

} // namespace belegwart::report

/*
 * Turns a finding's place into a prefix-free XPath 1.0 expression and reads the text found there,
 * or maps a source line number back to an element path. FieldValueAt simplifies the place with
 * SimplifyXPath, rewrites each step with Step into a local-name() test, and selects the node. When
 * that node holds elements, it searches below it along the term's paths from the table.
 * ElementPathAtLine walks the invoice with ElementsAtLine and reduces the elements starting on the
 * given line to their innermost common ancestor.
 */
#include "core/report/FieldValue.h"

#include "core/Error.h"
#include "core/report/ReadablePlace.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace belegwart::report {

namespace {

// Accepts ASCII letters, digits, '_', '-', '.' and every byte from 0x80 up, so UTF-8 names pass; a
// leading digit or '-' is not rejected here. Any other character, such as a quote, makes the step
// fail, so it never reaches the quoted local-name() literal.
bool IsXmlName(std::string_view name) {
    if (name.empty())
        return false;
    for (const char c : name) {
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' ||
                            static_cast<unsigned char>(c) >= 0x80;
        if (!letter && !(c >= '0' && c <= '9') && c != '-' && c != '.')
            return false;
    }
    return true;
}

// Empty pieces from leading, doubled or trailing slashes are dropped: "/A//B/" gives "A" and "B".
// The loop runs while start <= size so that the piece after the last slash is also taken.
std::vector<std::string_view> Steps(std::string_view path) {
    std::vector<std::string_view> steps;
    for (std::size_t start = 0; start <= path.size();) {
        const auto slash = path.find('/', start);
        const auto end = slash == std::string_view::npos ? path.size() : slash;
        if (end > start)
            steps.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return steps;
}

// "Name[2]" -> "*[local-name()='Name'][2]", "@a" -> "@*[local-name()='a']"; none for a step of
// another form.
std::optional<std::string> Step(std::string_view step) {
    const bool attribute = !step.empty() && step.front() == '@';
    if (attribute)
        step.remove_prefix(1);
    std::string position;
    // Only a plain decimal position in a final pair of brackets is kept. "B[@x]" or "B[2" gives no
    // step, and then the whole place gives no XPath.
    if (const auto bracket = step.find('['); bracket != std::string_view::npos) {
        const std::string_view number = step.substr(bracket + 1, step.size() - bracket - 2);
        if (step.back() != ']' || number.empty() ||
            number.find_first_not_of("0123456789") != std::string_view::npos)
            return std::nullopt;
        position = "[" + std::string(number) + "]";
        step = step.substr(0, bracket);
    }
    if (!IsXmlName(step))
        return std::nullopt;
    // The position predicate follows the name test, so "Name[2]" selects the second sibling with
    // local name Name, in any namespace.
    return std::string(attribute ? "@*" : "*") + "[local-name()='" + std::string(step) + "']" + position;
}

// A single step of another form makes the whole relative path fail; the path is never shortened.
std::optional<std::string> Relative(const std::vector<std::string_view>& steps, std::size_t from) {
    std::string xpath;
    for (std::size_t i = from; i < steps.size(); ++i) {
        const auto step = Step(steps[i]);
        if (!step)
            return std::nullopt;
        xpath += (xpath.empty() ? "" : "/") + *step;
    }
    return xpath;
}

bool HasElementChildren(const xml::XmlNode& node) {
    for (const auto& child : node.ChildNodes()) {
        if (child.NodeKind() == xml::XmlNode::Kind::Element)
            return true;
    }
    return false;
}

// Strips spaces, tabs, CR and LF at both ends; text made only of blanks gives an empty string.
std::string Trimmed(std::string value) {
    const auto first = value.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    value.erase(0, first);
    value.erase(value.find_last_not_of(" \t\r\n") + 1);
    return value;
}

// "A/B[2]/C" -> "/A/B/C", as the table writes its paths.
std::string WithoutPositions(const std::vector<std::string_view>& steps) {
    std::string path;
    for (auto step : steps)
        path += "/" + std::string(step.substr(0, step.find('[')));
    return path;
}

// "Zeile 160, Spalte 74" -> 160; 0 for another form.
long LineOf(std::string_view place) {
    constexpr std::string_view Prefix = "Zeile ";
    if (!place.starts_with(Prefix))
        return 0;
    place.remove_prefix(Prefix.size());
    const auto end = place.find_first_not_of("0123456789");
    const auto digits = place.substr(0, end);
    // The digits must end the text or be followed by a comma. More than nine digits give 0, so
    // stol stays within the range of long.
    if (digits.empty() || digits.size() > 9 || (end != std::string_view::npos && place[end] != ','))
        return 0;
    return std::stol(std::string(digits));
}

// Walks the elements in document order: the paths (by local name and position among siblings
// of that name) of those that start on the line, and of the last one before it.
void ElementsAtLine(const xml::XmlNode& element, const std::string& path, long line,
                    std::vector<std::string>& onLine, std::string& before) {
    const long start = element.Line();
    // An element starting after the line ends this branch. The parent's loop also stops at the
    // first later child, because its later siblings start later still.
    if (start > line)
        return;
    (start == line ? onLine.emplace_back(path) : before) = path;
    std::vector<std::pair<std::string, int>> seen;
    for (const auto& child : element.ChildNodes()) {
        if (child.NodeKind() != xml::XmlNode::Kind::Element)
            continue;
        const std::string name = child.LocalName();
        auto it =
            std::find_if(seen.begin(), seen.end(), [&](const auto& entry) { return entry.first == name; });
        // The position counts earlier siblings with the same local name: the second LineItem is
        // written "LineItem[2]", and the first gets no brackets.
        const int position = it == seen.end() ? (seen.emplace_back(name, 1), 1) : ++it->second;
        if (child.Line() > line)
            return;
        ElementsAtLine(child, path + "/" + name + (position > 1 ? "[" + std::to_string(position) + "]" : ""),
                       line, onLine, before);
    }
}

} // namespace

std::string ElementPathAtLine(const xml::XmlDocument& invoice, std::string_view place) {
    return ElementPathAtLine(invoice, LineOf(place));
}

std::string ElementPathAtLine(const xml::XmlDocument& invoice, long line) {
    if (line <= 0 || !invoice || !invoice.Active())
        return {};
    const xml::XmlNode root = invoice.DocumentElement();
    if (!root)
        return {};
    std::vector<std::string> onLine;
    std::string before;
    ElementsAtLine(root, root.LocalName(), line, onLine, before);
    // When no element starts on the line, for example because it holds only text or a closing tag,
    // the last earlier element is used.
    if (onLine.empty())
        return before;
    // The innermost element around all that start on the line.
    std::vector<std::string_view> common = Steps(onLine.front());
    for (const std::string& path : onLine) {
        const auto steps = Steps(path);
        std::size_t same = 0;
        while (same < common.size() && same < steps.size() && common[same] == steps[same])
            ++same;
        common.resize(same);
    }
    std::string path;
    for (const auto step : common)
        path += (path.empty() ? "" : "/") + std::string(step);
    return path;
}

std::string XPath1Place(std::string_view place) {
    // SimplifyXPath drops prefixes and every predicate except positions, so
    // "/Q{ns}Invoice[1]/cbc:ID" becomes "Invoice/ID" before Step sees it.
    const std::string simple = SimplifyXPath(place);
    const auto steps = Steps(simple);
    if (steps.empty())
        return {};
    const auto relative = Relative(steps, 0);
    return relative ? "/" + *relative : std::string();
}

std::string FieldValueAt(const xml::XmlDocument& invoice, std::string_view place, std::string_view term,
                         const BusinessTerms& terms) {
    const std::string xpath = XPath1Place(place);
    if (xpath.empty() || !invoice || !invoice.Active())
        return {};
    try {
        const xml::XmlNode node = invoice.Node().SelectSingleNode(xpath);
        if (!node)
            return {};
        // A leaf element or an attribute gives its own text. An element that holds elements falls
        // through to the lookup by term.
        if (!HasElementChildren(node))
            return Trimmed(node.InnerText());
        if (term.empty())
            return {};
        // The rule's context: the term's element below it.
        const std::string own = WithoutPositions(Steps(SimplifyXPath(place)));
        for (const std::string& path : terms.PathsOf(term)) {
            // Only paths strictly below own count: own itself is too short, and
            // "/Invoice/InvoiceLineX/…" fails the '/' check.
            if (path.size() <= own.size() || path.compare(0, own.size(), own) != 0 || path[own.size()] != '/')
                continue;
            // The rest of the path, such as "LineExtensionAmount", is rebuilt as a relative XPath
            // and selected from node, so the search stays inside this element. The first leaf
            // found wins.
            const auto below = Relative(Steps(std::string_view(path).substr(own.size() + 1)), 0);
            if (!below)
                continue;
            const xml::XmlNode field = node.SelectSingleNode(*below);
            if (field && !HasElementChildren(field))
                return Trimmed(field.InnerText());
        }
        return {};
    } catch (const Error&) {
        // A place libxml2 cannot read: the row goes without a value.
        return {};
    }
}

} // namespace belegwart::report

/*
 * Parses a validator report with libxml2 and turns each message element of the report namespace
 * into a Finding, in document order. ReadFindings walks the tree, FindingOf reads each message's
 * attributes and text, and LevelOf and LevelKey map between level words and FindingLevel. Each
 * string libxml2 returns is held in an XmlCharPtr, so it is freed with xmlFree after Take copies
 * it.
 */
#include "core/report/Findings.h"

#include "core/report/RuleMessages.h"
#include "core/xml/LibXmlSupport.h"

#include <libxml/tree.h>

#include <climits>
#include <cstring>
#include <memory>

namespace belegwart::report {

namespace {

constexpr const char* kReportNamespace = "http://www.xoev.de/de/validator/varl/1";

struct XmlCharFree {
    void operator()(xmlChar* text) const noexcept { xmlFree(text); }
};
using XmlCharPtr = std::unique_ptr<xmlChar, XmlCharFree>;

const xmlChar* X(const char* text) {
    return reinterpret_cast<const xmlChar*>(text);
}

bool IsMessage(const xmlNode* node) {
    // Matches by namespace URI and local name, so any prefix the report uses for the message
    // element is accepted.
    return node->type == XML_ELEMENT_NODE && node->ns && node->ns->href &&
           std::strcmp(reinterpret_cast<const char*>(node->ns->href), kReportNamespace) == 0 &&
           std::strcmp(reinterpret_cast<const char*>(node->name), "message") == 0;
}

std::string Take(XmlCharPtr text) {
    return text ? std::string(reinterpret_cast<const char*>(text.get())) : std::string();
}

// Runs of blanks become a single space, and leading and trailing blanks disappear. blank is set
// only once out has text, and a trailing run is never written.
std::string Folded(const std::string& text) {
    std::string out;
    bool blank = false;
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            blank = !out.empty();
            continue;
        }
        if (blank)
            out += ' ';
        blank = false;
        out += c;
    }
    return out;
}

Finding FindingOf(xmlNode* node) {
    Finding f;
    f.rule = Take(XmlCharPtr(xmlGetNoNsProp(node, X("code"))));
    f.location = Take(XmlCharPtr(xmlGetNoNsProp(node, X("xpathLocation"))));
    // The namespaced effective level takes precedence; the plain @level is read only when it is
    // absent.
    XmlCharPtr effective(xmlGetNsProp(node, X(EffectiveLevelAttribute), X(EffectiveLevelNamespace)));
    f.level =
        LevelOf(effective ? Take(std::move(effective)) : Take(XmlCharPtr(xmlGetNoNsProp(node, X("level")))));
    f.message = Folded(Take(XmlCharPtr(xmlNodeGetContent(node))));
    f.messageDe = GermanMessage(f.rule, f.message);
    // Accepts digits only. Any other character, or a value above ten million before the next
    // digit, gives 0, so value * 10 + 9 stays within int.
    const auto number = [&](const char* name) {
        const std::string text = Take(XmlCharPtr(xmlGetNoNsProp(node, X(name))));
        int value = 0;
        for (const char c : text) {
            if (c < '0' || c > '9' || value > 10'000'000)
                return 0;
            value = value * 10 + (c - '0');
        }
        return value;
    };
    f.line = number("lineNumber");
    return f;
}

} // namespace

std::vector<Finding> ReadFindings(std::string_view reportXml) {
    std::vector<Finding> findings;
    // Empty text, or text longer than INT_MAX bytes, gives no findings.
    if (reportXml.empty() || reportXml.size() > static_cast<std::size_t>(INT_MAX))
        return findings;
    // Parsed as ValidationReport::Read parses it (UTF-8 whatever the text declares, no network,
    // no DTD, no entity substitution), so that the list and the counts never disagree.
    xml::libxml::ErrorCollector errors;
    const xml::libxml::DocPtr doc = xml::libxml::ParseUtf8Text(reportXml.data(), reportXml.size(), errors);
    if (!doc)
        return findings;
    xmlNode* root = xmlDocGetRootElement(doc.get());
    if (!root)
        return findings;
    // Iterative walk in document order: deep nesting must not exhaust the stack.
    xmlNode* node = root;
    while (node) {
        // A message element is taken whole and not entered; any other element with children is
        // descended into.
        if (IsMessage(node)) {
            findings.push_back(FindingOf(node));
        } else if (node->type == XML_ELEMENT_NODE && node->children) {
            node = node->children;
            continue;
        }
        // When a node has no next sibling, the walk climbs until an ancestor has one. Reaching
        // root or null ends the walk, so siblings of root are never visited.
        while (node && node != root && !node->next)
            node = node->parent;
        node = (node && node != root) ? node->next : nullptr;
    }
    return findings;
}

FindingLevel LevelOf(std::string_view level) {
    if (level == "error" || level == "fatal")
        return FindingLevel::Error;
    if (level == "warning")
        return FindingLevel::Warning;
    // Any other word, including an empty or missing level, counts as information.
    return FindingLevel::Information;
}

const char* LevelKey(FindingLevel level) {
    switch (level) {
    case FindingLevel::Error:
        return "error";
    case FindingLevel::Warning:
        return "warning";
    case FindingLevel::Information:
        break;
    }
    return "information";
}

} // namespace belegwart::report

#include "core/report/ValidationReport.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <climits>
#include <cstring>
#include <memory>

namespace belegwart::report {

namespace {

constexpr const char* kReportNamespace = "http://www.xoev.de/de/validator/varl/1";
// Our validator's report keeps the rule's own flag in @level, as the KoSIT validator does, and
// writes the level after the scenario's customLevel beside it.
constexpr const char* kBelegwartNamespace = "urn:belegwart:report";

struct DocFree {
    void operator()(xmlDoc* doc) const noexcept { xmlFreeDoc(doc); }
};
using DocPtr = std::unique_ptr<xmlDoc, DocFree>;

struct XmlCharFree {
    void operator()(xmlChar* text) const noexcept { xmlFree(text); }
};
using XmlCharPtr = std::unique_ptr<xmlChar, XmlCharFree>;

bool isReportElement(const xmlNode* node, const char* localName) {
    return node && node->type == XML_ELEMENT_NODE && node->ns && node->ns->href &&
           std::strcmp(reinterpret_cast<const char*>(node->ns->href), kReportNamespace) == 0 &&
           std::strcmp(reinterpret_cast<const char*>(node->name), localName) == 0;
}

const xmlNode* firstReportChild(const xmlNode* parent, const char* localName) {
    for (const xmlNode* child = parent->children; child; child = child->next)
        if (isReportElement(child, localName))
            return child;
    return nullptr;
}

Verdict verdictOf(const xmlNode* root) {
    const xmlNode* assessment = firstReportChild(root, "assessment");
    if (!assessment)
        return Verdict::None;
    for (const xmlNode* child = assessment->children; child; child = child->next) {
        if (isReportElement(child, "accept"))
            return Verdict::Accepted;
        if (isReportElement(child, "reject"))
            return Verdict::Rejected;
    }
    return Verdict::None;
}

// Iterative walk: a report with deeply nested content must not exhaust the stack.
void countMessages(const xmlNode* root, ReportSummary& summary) {
    const xmlNode* node = root->children;
    while (node && node != root) {
        if (isReportElement(node, "message")) {
            XmlCharPtr level(xmlGetNsProp(node, reinterpret_cast<const xmlChar*>("effectiveLevel"),
                                          reinterpret_cast<const xmlChar*>(kBelegwartNamespace)));
            if (!level)
                level.reset(xmlGetNoNsProp(node, reinterpret_cast<const xmlChar*>("level")));
            const char* text = reinterpret_cast<const char*>(level.get());
            if (text && (std::strcmp(text, "error") == 0 || std::strcmp(text, "fatal") == 0))
                ++summary.errors;
            else if (text && std::strcmp(text, "warning") == 0)
                ++summary.warnings;
        } else if (node->type == XML_ELEMENT_NODE && node->children) {
            node = node->children;
            continue;
        }
        while (node != root && !node->next)
            node = node->parent;
        if (node != root)
            node = node->next;
    }
}

} // namespace

ReportSummary ValidationReport::Read(std::string_view _ReportXML) {
    ReportSummary summary;
    if (_ReportXML.empty() || _ReportXML.size() > static_cast<std::size_t>(INT_MAX))
        return summary;
    // The report comes from a tool run over outside input: no network, no DTD, no entity
    // substitution, libxml2's default limits against entity expansion stay on.
    const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NOCDATA;
    DocPtr doc(
        xmlReadMemory(_ReportXML.data(), static_cast<int>(_ReportXML.size()), nullptr, "UTF-8", options));
    if (!doc)
        return summary;
    const xmlNode* root = xmlDocGetRootElement(doc.get());
    if (!isReportElement(root, "report"))
        return summary;
    summary.verdict = verdictOf(root);
    countMessages(root, summary);
    return summary;
}

void ValidationReport::InitForThreads() {
    xmlInitParser();
}

} // namespace belegwart::report

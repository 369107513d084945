/*
 * Parses a validator report with the xml layer and reads three things from the root rep:report
 * element. The verdict comes from the first accept or reject under rep:assessment. The error and
 * warning counts cover each rep:message found below the root. A flag and note say whether a report
 * without a scenario records a failed XML step. Text that does not parse, or whose root is not
 * rep:report in the report namespace, gives the default summary. Elements are matched by namespace
 * URI and local name, never by prefix.
 */
#include "core/report/ValidationReport.h"

#include "core/xml/LibXmlSupport.h"
#include "core/xml/XmlDocument.h"

#include <climits>
#include <cstring>
#include <memory>

namespace belegwart::report {

namespace {

constexpr const char* kReportNamespace = "http://www.xoev.de/de/validator/varl/1";
// Our validator's report keeps the rule's own flag in @level, as the KoSIT validator does, and
// writes the level after the scenario's customLevel beside it.
constexpr const char* kBelegwartNamespace = "urn:belegwart:report";

// Frees the strings libxml2 hands out from xmlGetNsProp, xmlGetNoNsProp and xmlNodeGetContent
// through xmlFree when the owning pointer goes.
struct XmlCharFree {
    void operator()(xmlChar* text) const noexcept { xmlFree(text); }
};
using XmlCharPtr = std::unique_ptr<xmlChar, XmlCharFree>;

// Accepts a null node. An element without a namespace never matches, so a plain "report" element
// is not taken for rep:report.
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

// Only the first rep:assessment is looked at, and within it the first accept or reject child
// decides; with neither, the verdict is None.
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
    // Depth-first over everything below root: descend into an element's children, else step to the
    // next sibling, climbing through parents while there is none, and stop on getting back to
    // root. A message's own children are not descended into, so a message inside a message is not
    // counted.
    const xmlNode* node = root->children;
    while (node && node != root) {
        if (isReportElement(node, "message")) {
            // The Belegwart effective level comes first; the plain @level is read only when it is
            // absent. Any other level, or none, is counted nowhere.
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
        // Climbing stops at root, so the walk never leaves the subtree it started in.
        while (node != root && !node->next)
            node = node->parent;
        if (node != root)
            node = node->next;
    }
}

bool hasAttribute(const xmlNode* node, const char* name, const char* value) {
    const XmlCharPtr text(xmlGetNoNsProp(node, reinterpret_cast<const xmlChar*>(name)));
    return text && std::strcmp(reinterpret_cast<const char*>(text.get()), value) == 0;
}

// A parse failure is a report without scenario whose well-formedness step failed; the
// processing note beside it says why.
void readUnreadable(const xmlNode* root, ReportSummary& summary) {
    // Only a rep:noScenarioMatched directly under the root is searched, and only its direct
    // children.
    const xmlNode* none = firstReportChild(root, "noScenarioMatched");
    if (!none)
        return;
    for (const xmlNode* child = none->children; child; child = child->next) {
        if (isReportElement(child, "validationStepResult") && hasAttribute(child, "id", "val-xml") &&
            hasAttribute(child, "valid", "false"))
            summary.unreadable = true;
        if (child->type == XML_ELEMENT_NODE && child->ns && child->ns->href &&
            std::strcmp(reinterpret_cast<const char*>(child->ns->href), kBelegwartNamespace) == 0 &&
            std::strcmp(reinterpret_cast<const char*>(child->name), "processingNote") == 0) {
            const XmlCharPtr text(xmlNodeGetContent(child));
            // With several notes, the last one read is kept.
            if (text)
                summary.note = reinterpret_cast<const char*>(text.get());
        }
    }
    // A note without the failed val-xml step is dropped, so note is set only when unreadable is.
    if (!summary.unreadable)
        summary.note.clear();
}

} // namespace

ReportSummary ValidationReport::Read(std::string_view _ReportXML) {
    ReportSummary summary;
    // Empty text, and text longer than INT_MAX bytes, are not parsed and give the default summary.
    if (_ReportXML.empty() || _ReportXML.size() > static_cast<std::size_t>(INT_MAX))
        return summary;
    // The report comes from a tool run over outside input: parsed by the xml layer with its
    // settings (no network, no DTD, no entity substitution, the refusing entity loader).
    xml::libxml::ErrorCollector errors;
    const xml::libxml::DocPtr doc = xml::libxml::ParseUtf8Text(_ReportXML.data(), _ReportXML.size(), errors);
    if (!doc)
        return summary;
    const xmlNode* root = xmlDocGetRootElement(doc.get());
    if (!isReportElement(root, "report"))
        return summary;
    // The three readings are independent: a rejected report still has its messages counted.
    summary.verdict = verdictOf(root);
    countMessages(root, summary);
    readUnreadable(root, summary);
    return summary;
}

void ValidationReport::InitForThreads() {
    xml::InitialiseXmlLibrary();
}

} // namespace belegwart::report

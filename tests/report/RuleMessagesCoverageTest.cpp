// Every rule of every rule file that the installed distribution ships (EN 16931's CEN rules,
// XRechnung, the ZUGFeRD/Factur-X profiles, Peppol) against the rule message tables: a German
// text for each rule whose original is not German, naming every BT-/BG- term the original names,
// and never the original itself. A rule is named as its findings are: by the validator with its
// id; by the engine (profiles, Peppol) with the "[ID]" in front of its text, else its id, else
// "Profilregel". Skipped without the distribution ("Distribution" beside the executables, or
// where BELEGWART_DISTRIBUTION points).

#include "core/report/RuleMessages.h"
#include "support/InstalledDistribution.h"

#include <libxml/parser.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace belegwart::report {
namespace {

namespace fs = std::filesystem;

struct Rule {
    std::string id;   // as the finding names it
    std::string text; // svrl:text without the values the sheet fills in
    std::string file;
};

// The engine's name of a finding (distribution/toolengine ProfileCheck.finding) and its text.
void NameAsTheEngine(Rule& rule) {
    if (rule.id.empty())
        rule.id = "Profilregel";
    if (rule.text.rfind('[', 0) == 0) {
        const auto close = rule.text.find(']');
        if (close != std::string::npos && close > 1) {
            rule.id = rule.text.substr(1, close - 1);
            rule.text = std::regex_replace(rule.text.substr(close + 1), std::regex("^[-\\s]+"), "");
        }
    }
}

std::string Content(xmlNode* node) {
    std::string text;
    for (xmlNode* child = node->children; child; child = child->next) {
        if (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE)
            text += reinterpret_cast<const char*>(child->content);
        else if (child->type == XML_ELEMENT_NODE && xmlStrcmp(child->name, BAD_CAST "value-of") != 0)
            text += Content(child);
    }
    return text;
}

std::string Folded(const std::string& text) {
    return std::regex_replace(std::regex_replace(text, std::regex("\\s+"), " "), std::regex("^ | $"), "");
}

// The assertions and reports of a compiled Schematron sheet: the id is an xsl:attribute of the
// svrl element (or its own attribute), the message its svrl:text.
std::vector<Rule> RulesOf(const fs::path& sheet) {
    std::vector<Rule> rules;
    std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> doc(
        xmlReadFile(sheet.c_str(), nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING),
        xmlFreeDoc);
    if (!doc)
        return rules;
    std::unique_ptr<xmlXPathContext, decltype(&xmlXPathFreeContext)> context(xmlXPathNewContext(doc.get()),
                                                                             xmlXPathFreeContext);
    xmlXPathRegisterNs(context.get(), BAD_CAST "svrl", BAD_CAST "http://purl.oclc.org/dsdl/svrl");
    xmlXPathRegisterNs(context.get(), BAD_CAST "xsl", BAD_CAST "http://www.w3.org/1999/XSL/Transform");
    std::unique_ptr<xmlXPathObject, decltype(&xmlXPathFreeObject)> found(
        xmlXPathEvalExpression(BAD_CAST "//svrl:failed-assert | //svrl:successful-report", context.get()),
        xmlXPathFreeObject);
    if (!found || !found->nodesetval)
        return rules;
    for (int i = 0; i < found->nodesetval->nodeNr; ++i) {
        xmlNode* node = found->nodesetval->nodeTab[i];
        Rule rule;
        rule.file = sheet.string();
        if (xmlChar* id = xmlGetProp(node, BAD_CAST "id")) {
            rule.id = reinterpret_cast<const char*>(id);
            xmlFree(id);
        }
        for (xmlNode* child = node->children; child; child = child->next) {
            if (child->type != XML_ELEMENT_NODE)
                continue;
            xmlChar* name = xmlGetProp(child, BAD_CAST "name");
            const bool isId = name && xmlStrcmp(child->name, BAD_CAST "attribute") == 0 &&
                              xmlStrcmp(name, BAD_CAST "id") == 0;
            xmlFree(name);
            if (isId)
                rule.id = Folded(Content(child));
            else if (xmlStrcmp(child->name, BAD_CAST "text") == 0)
                rule.text = Folded(Content(child));
        }
        if (sheet.string().find("/validator-configuration") == std::string::npos)
            NameAsTheEngine(rule);
        if (!rule.id.empty())
            rules.push_back(std::move(rule));
    }
    return rules;
}

// XRechnung's own rules speak German ("muss übermittelt werden"); a few of them English.
bool IsGerman(const std::string& text) {
    static const std::regex german(
        "\\b(muss|müssen|muessen|darf|dürfen|soll|sollen|sollte|enthalten|Wenn|Eine|"
        "Das|Der|Die)\\b");
    return std::regex_search(text, german);
}

std::set<std::string> Terms(const std::string& text) {
    static const std::regex term("\\bB[TG]-[0-9]+\\b");
    std::set<std::string> terms;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), term); it != std::sregex_iterator(); ++it)
        terms.insert(it->str());
    return terms;
}

TEST(RuleMessagesCoverage, EveryShippedRuleHasItsGermanText) {
    const fs::path dist = test::InstalledDistribution();
    if (!fs::is_directory(dist / "validator-configuration30x"))
        GTEST_SKIP() << "keine Werkzeug-Distribution unter " << dist;
    std::vector<Rule> rules;
    int sheets = 0;
    for (auto it = fs::recursive_directory_iterator(dist); it != fs::recursive_directory_iterator(); ++it) {
        const std::string name = it->path().filename().string();
        // The renderings' sheets hold no rules; staging and Maven folders are no part of the installation.
        if (it->is_directory() && (name.front() == '.' || name.rfind("visualization", 0) == 0)) {
            it.disable_recursion_pending();
            continue;
        }
        const auto extension = it->path().extension();
        if (!it->is_regular_file() || (extension != ".xsl" && extension != ".xslt"))
            continue;
        auto found = RulesOf(it->path());
        sheets += !found.empty();
        rules.insert(rules.end(), found.begin(), found.end());
    }
    // The CEN rules (UBL, CII), XRechnung's, the profiles' and Peppol's.
    ASSERT_GE(sheets, 8);

    std::map<std::string, std::set<std::string>> missing; // rule set (file) -> ids
    std::set<std::string> checked;
    for (const Rule& rule : rules) {
        if (!checked.insert(rule.id + '\t' + rule.text).second)
            continue;
        const std::string german = GermanMessage(rule.id, rule.text);
        if (german.empty()) {
            if (!IsGerman(rule.text))
                missing[fs::path(rule.file).lexically_relative(dist).parent_path().string()].insert(
                    rule.id == "Profilregel" ? "„" + rule.text + "“" : rule.id);
            continue;
        }
        EXPECT_NE(german, rule.text) << rule.id;
        for (const std::string& term : Terms(rule.text))
            EXPECT_TRUE(Terms(german).count(term))
                << rule.id << ": " << term << " fehlt im deutschen Text\n  Original: " << rule.text
                << "\n  Deutsch: " << german << "\n  (" << rule.file << ")";
    }
    for (const auto& [folder, ids] : missing) {
        std::string list;
        for (const auto& id : ids)
            list += " " + id;
        ADD_FAILURE() << ids.size() << " Regeln ohne deutschen Text in " << folder << ":" << list;
    }
}

} // namespace
} // namespace belegwart::report

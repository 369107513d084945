#include "core/report/FieldValue.h"

#include "core/Error.h"

#include <regex>

namespace belegwart::report {

std::string XPath1Place(std::string_view place) {
    static const std::regex clark(R"(Q\{([^}]*)\}([A-Za-z_][A-Za-z0-9_.\-]*))");
    static const std::regex anyPrefix(R"(\*:([A-Za-z_][A-Za-z0-9_.\-]*))");
    std::string text =
        std::regex_replace(std::string(place), clark, "*[local-name()='$2'][namespace-uri()='$1']");
    return std::regex_replace(text, anyPrefix, "*[local-name()='$1']");
}

std::string FieldValueAt(const xml::XmlDocument& invoice, std::string_view place) {
    if (place.empty() || !invoice || !invoice.Active())
        return {};
    try {
        const xml::XmlNode node = invoice.Node().SelectSingleNode(XPath1Place(place));
        if (!node)
            return {};
        for (const auto& child : node.ChildNodes()) {
            if (child.NodeKind() == xml::XmlNode::Kind::Element)
                return {};
        }
        std::string value = node.InnerText();
        const auto first = value.find_first_not_of(" \t\r\n");
        if (first == std::string::npos)
            return {};
        value.erase(0, first);
        value.erase(value.find_last_not_of(" \t\r\n") + 1);
        return value;
    } catch (const Error&) {
        // A place libxml2 cannot read: the row goes without a value.
        return {};
    }
}

} // namespace belegwart::report

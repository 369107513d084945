/*
 * Streams the invoice with libxml2's text reader while keeping the path of local element names
 * from the root to the current element. The first time that path matches the guideline or the
 * customization position, text nodes are appended to the matching field until that element's end
 * tag. The whole document is read, so a well-formedness error anywhere gives no result at all,
 * even after both identifiers were found.
 */
#include "core/xml/HeaderIdentifiers.h"

#include "core/Error.h"
#include "core/xml/LibXmlSupport.h"

#include <fstream>
#include <string_view>
#include <vector>

namespace belegwart::xml {

namespace {

enum class Target { None, Guideline, Customization };

// Which identifier an element with these local names from the root down holds.
Target TargetOf(const std::vector<std::string>& path) {
    // Only a direct child of the root, whatever the root and the namespaces. Example:
    // Invoice/CustomizationID, or
    // CrossIndustryInvoice/ExchangedDocumentContext/GuidelineSpecifiedDocumentContextParameter/ID.
    if (path.size() == 2 && path[1] == "CustomizationID")
        return Target::Customization;
    if (path.size() == 4 &&
        (path[1] == "ExchangedDocumentContext" || path[1] == "SpecifiedExchangedDocumentContext") &&
        path[2] == "GuidelineSpecifiedDocumentContextParameter" && path[3] == "ID")
        return Target::Guideline;
    return Target::None;
}

} // namespace

std::optional<HeaderIdentifiers> ReadHeaderIdentifiers(const std::string& file) {
    libxml::EnsureInitialised();
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    try {
        // ParseOptionsFor and the stream reads can throw std::ios_base::failure, which the handler
        // below turns into nothing.
        const int options = libxml::ParseOptionsFor(in);
        libxml::StreamInput input(in);
        libxml::ErrorCollector errors;
        const libxml::TextReaderPtr reader = libxml::OpenReader(input, errors, file, file, options);
        HeaderIdentifiers ids;
        bool guidelineSeen = false, customizationSeen = false;
        std::vector<std::string> path;
        Target inside = Target::None;
        std::size_t insideDepth = 0;
        int status = 0;
        // Reading stops as soon as the collector records an error; the check after the loop then
        // returns nothing.
        while ((status = xmlTextReaderRead(reader.get())) == 1 && !errors.failed()) {
            xmlTextReader* r = reader.get();
            const int type = xmlTextReaderNodeType(r);
            const auto depth = static_cast<std::size_t>(xmlTextReaderDepth(r));
            if (type == XML_READER_TYPE_ELEMENT) {
                // resize drops the names of closed siblings and of deeper elements, so path holds
                // the ancestors followed by this element; the root gives a path of one name.
                path.resize(depth);
                const char* local = libxml::Chars(xmlTextReaderConstLocalName(r));
                path.emplace_back(local != nullptr ? local : "");
                // While a target is open, a nested element starts no new target, and its text is
                // still appended.
                if (inside != Target::None)
                    continue;
                const Target target = TargetOf(path);
                // Only the first matching element counts. A later one is ignored even when the
                // first was empty.
                const bool first = (target == Target::Guideline && !guidelineSeen) ||
                                   (target == Target::Customization && !customizationSeen);
                if (!first)
                    continue;
                (target == Target::Guideline ? guidelineSeen : customizationSeen) = true;
                // An empty element such as <ID/> is marked seen but produces no end-element node,
                // so no target is opened for it.
                if (!xmlTextReaderIsEmptyElement(r)) {
                    inside = target;
                    insideDepth = depth;
                }
            } else if (type == XML_READER_TYPE_END_ELEMENT) {
                // The end tag at the same depth as the target's start closes it.
                if (inside != Target::None && depth == insideDepth)
                    inside = Target::None;
            } else if (inside != Target::None &&
                       (type == XML_READER_TYPE_TEXT || type == XML_READER_TYPE_CDATA ||
                        type == XML_READER_TYPE_WHITESPACE ||
                        type == XML_READER_TYPE_SIGNIFICANT_WHITESPACE)) {
                // Whitespace nodes are appended too, so the text is kept exactly as written,
                // untrimmed.
                const char* value = libxml::Chars(xmlTextReaderConstValue(r));
                (inside == Target::Guideline ? ids.Guideline : ids.Customization) +=
                    value != nullptr ? value : "";
            }
        }
        // The reader returns 0 at the end of the document and -1 on an error; a failed stream read
        // also gives nothing.
        if (status != 0 || errors.failed() || input.failed())
            return std::nullopt;
        return ids;
    } catch (const Error&) {
        return std::nullopt;
    } catch (const std::ios_base::failure&) {
        return std::nullopt;
    }
}

} // namespace belegwart::xml

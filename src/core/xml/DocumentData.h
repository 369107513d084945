#pragma once
// Internal to the xml area: what an XmlDocument handle shares with its copies and its nodes.

#include "core/xml/LibXmlSupport.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace belegwart::xml::detail {

struct DocumentData {
    std::shared_ptr<xmlDoc> tree; // null while the document is not open
    std::string sourceName;
    std::string selectionNamespaces;
    std::vector<std::pair<std::string, std::string>> namespaceBindings; // prefix, URI
};

inline std::shared_ptr<xmlDoc> ShareTree(libxml::DocPtr doc) {
    return std::shared_ptr<xmlDoc>(doc.release(), libxml::FreeDoc{});
}

} // namespace belegwart::xml::detail

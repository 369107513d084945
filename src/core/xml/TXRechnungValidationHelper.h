#pragma once
// Version detection. The helper answers XRechnungVersion_Unknown for a missing file and
// throws XmlError for a file that is not well-formed XML or whose identifier element does not
// hold a single text.

#include "core/xml/XRechnungVersion.h"

#include <string>

namespace belegwart::xml {

class TXRechnungValidationHelper {
public:
    TXRechnungValidationHelper() = delete;

    static TXRechnungVersion GetXRechnungVersion(const std::string& _Filename);
    // Overloads for an open document and for a stream are declared by the XML library
    // (XmlDocument.h) next to the types they take.
};

} // namespace belegwart::xml

#pragma once
// Version detection. The helper answers XRechnungVersion_Unknown for a missing file and
// throws XmlError for a file that is not well-formed XML or whose identifier element does not
// hold a single text.

#include "core/xml/XRechnungVersion.h"
#include "core/xml/XmlDocument.h"

#include <istream>
#include <string>

namespace belegwart::xml {

class TXRechnungValidationHelper {
public:
    TXRechnungValidationHelper() = delete;

    // Unknown when no regular file exists under the path (links followed). Throws FileError
    // when the file cannot be read, XmlError when it is not well-formed XML. Safe to call from
    // several threads at once.
    static TXRechnungVersion GetXRechnungVersion(const std::string& _Filename);
    // Unknown for a nil document or one without a root element; throws XmlError for a
    // document that is not open.
    static TXRechnungVersion GetXRechnungVersion(const XmlDocument& _Xml);
    // Reads the stream from its beginning to its end; afterwards it stands where it stood
    // before, also after an error. Throws XmlError as the file form does, and for a stream
    // that cannot be positioned.
    static TXRechnungVersion GetXRechnungVersion(std::istream& _Stream);
};

} // namespace belegwart::xml

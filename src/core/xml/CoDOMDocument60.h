#pragma once
// Makes the documents that the XPath helper works on. Class functions only.

#include "core/xml/XmlDocument.h"

#include <string>

namespace belegwart::xml {

class CoDOMDocument60 {
public:
    CoDOMDocument60() = delete;

    // A new, empty document (not open until LoadXml).
    static XmlDocument Create();
    // The same, made on the named machine. There is no remote object activation here: an
    // empty name, "localhost" or this machine's host name gives a local document; any other
    // name throws XmlError.
    static XmlDocument CreateRemote(const std::string& MachineName);
};

} // namespace belegwart::xml

#pragma once
// Internal to the xml area: the version detection on a whole file or stream, read with
// libxml2's streaming reader. It applies the same rules as the detection on an open document
// and answers alike, but holds only the few nodes it looks at, so memory stays flat however
// large the invoice is. The whole input is still read, so that a document that is not
// well-formed fails as it would when loaded.

#include "core/xml/XRechnungVersion.h"

#include <istream>
#include <string>

namespace belegwart::xml::detail {

// `file` goes into XmlError, `what` names the source in its message ("Datei „x“").
TXRechnungVersion DetectVersionStreaming(std::istream& in, const std::string& file, const std::string& what);

} // namespace belegwart::xml::detail

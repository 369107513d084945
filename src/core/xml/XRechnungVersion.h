#pragma once
// Which XRechnung version and syntax an invoice has, told from its root element and one
// identifier element.

#include <string_view>

namespace belegwart::xml {

enum class TXRechnungVersion {
    XRechnungVersion_Unknown = 0,
    XRechnungVersion_230_UBL = 1,
    XRechnungVersion_230_UNCEFACT = 2,
    XRechnungVersion_30x_UBL = 3,
    XRechnungVersion_30x_UNCEFACT = 4,
    XRechnungVersion_ReadingSupport_ZUGFeRDFacturX = 5,
};

// The member's name as written above, e.g. "XRechnungVersion_30x_UBL".
std::string_view ToString(TXRechnungVersion version);

// For people: "XRechnung 3.0 (UBL)", "XRechnung 2.3 (CII)", "ZUGFeRD/Factur-X" or "unbekannt".
const char* ReadableName(TXRechnungVersion version);

} // namespace belegwart::xml

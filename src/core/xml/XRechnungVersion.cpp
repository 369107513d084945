/*
 * Text forms of TXRechnungVersion: the enumerator's name for logs and a German label for people.
 */
#include "core/xml/XRechnungVersion.h"

namespace belegwart::xml {

std::string_view ToString(TXRechnungVersion version) {
    // No default case, so a compiler can warn when an enumerator is added; a value outside the
    // enumeration, such as one cast from 9, leaves the switch and gives
    // "XRechnungVersion_Unknown".
    switch (version) {
    case TXRechnungVersion::XRechnungVersion_230_UBL:
        return "XRechnungVersion_230_UBL";
    case TXRechnungVersion::XRechnungVersion_230_UNCEFACT:
        return "XRechnungVersion_230_UNCEFACT";
    case TXRechnungVersion::XRechnungVersion_30x_UBL:
        return "XRechnungVersion_30x_UBL";
    case TXRechnungVersion::XRechnungVersion_30x_UNCEFACT:
        return "XRechnungVersion_30x_UNCEFACT";
    case TXRechnungVersion::XRechnungVersion_ReadingSupport_ZUGFeRDFacturX:
        return "XRechnungVersion_ReadingSupport_ZUGFeRDFacturX";
    case TXRechnungVersion::XRechnungVersion_Unknown:
        break;
    }
    return "XRechnungVersion_Unknown";
}

// Returns string literals, so the pointer stays valid for the whole program; Unknown and
// out-of-range values both give "unbekannt".
const char* ReadableName(TXRechnungVersion version) {
    switch (version) {
    case TXRechnungVersion::XRechnungVersion_230_UBL:
        return "XRechnung 2.3 (UBL)";
    case TXRechnungVersion::XRechnungVersion_230_UNCEFACT:
        return "XRechnung 2.3 (CII)";
    case TXRechnungVersion::XRechnungVersion_30x_UBL:
        return "XRechnung 3.0 (UBL)";
    case TXRechnungVersion::XRechnungVersion_30x_UNCEFACT:
        return "XRechnung 3.0 (CII)";
    case TXRechnungVersion::XRechnungVersion_ReadingSupport_ZUGFeRDFacturX:
        return "ZUGFeRD/Factur-X";
    case TXRechnungVersion::XRechnungVersion_Unknown:
        break;
    }
    return "unbekannt";
}

} // namespace belegwart::xml

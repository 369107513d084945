#pragma once
// Rewrites the CII guideline identifier of an extracted ZUGFeRD/Factur-X attachment to the
// XRechnung 2.3 identifier, so that the XRechnung rules accept to check it.

#include <filesystem>
#include <string>

namespace belegwart::workflow {

inline constexpr const char* GuidelineSearchText = "<ram:ID>urn:cen.eu:en16931:2017#";
inline constexpr const char* GuidelineReplacement =
    "<ram:ID>urn:cen.eu:en16931:2017#compliant#urn:xoev-de:kosit:standard:xrechnung_2.3</ram:ID>";

// Finds the first line holding GuidelineSearchText; only when its index is greater than 0 the
// identifier is replaced and the file saved again, in the encoding it was read in, with CR LF
// line ends. A line that holds only the identifier element is replaced as a whole; a line that
// holds more keeps the rest and only the element is replaced. Returns whether it rewrote.
// Throws FileError when the file cannot be read or written.
bool RewriteGuidelineLine(const std::filesystem::path& file);

} // namespace belegwart::workflow

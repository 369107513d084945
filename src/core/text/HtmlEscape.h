#pragma once
// Text for HTML pages that we compose ourselves (report page notes, the batch overview).

#include <string>
#include <string_view>

namespace belegwart::text {

// "&", "<", ">", '"' and "'" as entities; every other byte as it is.
std::string HtmlEscaped(std::string_view text);

} // namespace belegwart::text

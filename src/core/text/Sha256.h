#pragma once
// SHA-256 of text, in the base64 form that a Content-Security-Policy names a script by.

#include <string>
#include <string_view>

namespace belegwart::text {

std::string Sha256Base64(std::string_view bytes);

} // namespace belegwart::text

#pragma once
// Percent-encoding of URLs (RFC 3986): everything but the unreserved characters, and those the
// caller keeps (such as "/" in a path), as "%XX" with upper-case digits.

#include <string>
#include <string_view>

namespace belegwart::text {

std::string PercentEncoded(std::string_view text, std::string_view alsoKept = {});
// "%XX" back to its byte; a "%" without two hex digits after it stays as it is.
std::string PercentDecoded(std::string_view text);

} // namespace belegwart::text

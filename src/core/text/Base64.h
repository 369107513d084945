#pragma once
// Base64 (RFC 4648, with padding, no line breaks) through OpenSSL, and the comparison of secrets
// that takes as long whatever the bytes are.

#include <optional>
#include <string>
#include <string_view>

namespace belegwart::text {

std::string Base64Encoded(std::string_view bytes);
// The bytes of a base64 text; none when it is no base64 (a wrong length, characters outside the
// alphabet, padding in the middle).
std::optional<std::string> Base64Decoded(std::string_view text);

// True when both hold the same bytes; the time taken depends on their lengths only.
bool SameSecret(std::string_view a, std::string_view b);

} // namespace belegwart::text

/*
 * Hashes the bytes with SHA-256 through OpenSSL's one-shot EVP digest and base64-encodes the
 * digest; a failed digest throws.
 */
#include "core/text/Sha256.h"

#include "core/text/Base64.h"

#include <openssl/evp.h>

#include <stdexcept>

namespace belegwart::text {

std::string Sha256Base64(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256 nicht verfügbar");
    // Only the first length bytes are encoded (32 for SHA-256), not the whole EVP_MAX_MD_SIZE
    // buffer.
    return Base64Encoded(std::string_view(reinterpret_cast<const char*>(digest), length));
}

} // namespace belegwart::text

/*
 * Wraps OpenSSL's EVP_EncodeBlock and EVP_DecodeBlock, adding the int length limits and the strict
 * format checks, and compares secrets with CRYPTO_memcmp.
 */
#include "core/text/Base64.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <climits>

namespace belegwart::text {

std::string Base64Encoded(std::string_view bytes) {
    std::string out;
    // EVP_EncodeBlock takes an int length: encode in whole groups of 3 bytes.
    constexpr std::size_t Chunk = 3 * 1024 * 1024;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t at = 0; at < bytes.size(); at += Chunk) {
        const std::string_view part = bytes.substr(at, Chunk);
        // Leaves room for the NUL that EVP_EncodeBlock writes. Example: 4 bytes need (4+2)/3*4 = 8
        // characters.
        std::string encoded((part.size() + 2) / 3 * 4 + 1, '\0');
        const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(encoded.data()),
                                            reinterpret_cast<const unsigned char*>(part.data()),
                                            static_cast<int>(part.size()));
        out.append(encoded.data(), static_cast<std::size_t>(written));
    }
    return out;
}

std::optional<std::string> Base64Decoded(std::string_view text) {
    if (text.size() % 4 != 0 || text.size() / 4 * 3 > static_cast<std::size_t>(INT_MAX))
        return std::nullopt;
    // At most two trailing "=" count as padding; any "=" before them makes the text invalid.
    std::size_t padding = 0;
    while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == '=')
        ++padding;
    if (text.substr(0, text.size() - padding).find('=') != std::string_view::npos)
        return std::nullopt;
    // EVP_DecodeBlock would pass over blanks at either end; base64 from JSON has none.
    for (const char c : text)
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
            return std::nullopt;
    // Example: "QQ==" gets 3 bytes here; EVP_DecodeBlock writes 3, and the 2 padding bytes are
    // then cut off, leaving one.
    std::string out(text.size() / 4 * 3, '\0');
    const int written =
        EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                        reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    if (written < 0)
        return std::nullopt;
    // It counts the padding as zero bytes.
    out.resize(static_cast<std::size_t>(written) - padding);
    return out;
}

bool SameSecret(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    // The empty case returns before CRYPTO_memcmp is reached; unequal lengths have already
    // returned.
    return a.empty() || CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

} // namespace belegwart::text

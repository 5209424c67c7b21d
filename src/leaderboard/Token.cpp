/*
 * Makes random tokens and hashes given ones, writing both as text through the same hex encoder.
 */
#include "leaderboard/Token.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <stdexcept>

namespace quarrow::leaderboard {

namespace {
std::string Hex(const unsigned char* bytes, std::size_t n) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(n * 2);
    for (std::size_t i = 0; i < n; ++i) {
        // The high four bits come first: byte 0x2f gives '2', then 'f'.
        out += kDigits[bytes[i] >> 4];
        out += kDigits[bytes[i] & 15];
    }
    return out;
}
}  // namespace

std::string NewToken() {
    unsigned char bytes[16];
    // Any result but 1 means the buffer was not filled with random bytes, so no token may be made
    // from it.
    if (RAND_bytes(bytes, sizeof bytes) != 1)
        throw std::runtime_error("the system's random generator failed");
    return Hex(bytes, sizeof bytes);
}

std::string HashToken(std::string_view token) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(token.data(), token.size(), digest, &length, EVP_sha256(), nullptr);
    return Hex(digest, length);
}

}  // namespace quarrow::leaderboard

#include "server/cloud/tokens.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <stdexcept>

namespace pitchflick::cloud {
namespace {

void randomBytes(unsigned char* out, int n) {
    if (RAND_bytes(out, n) != 1) throw std::runtime_error("the system random source failed");
}

}  // namespace

std::string newUserId() {
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string id;
    // A byte is kept with chance 248/256, about 31 of each 32, so one draw nearly always suffices;
    // the loop covers the rest.
    while (id.size() < 28) {
        std::array<unsigned char, 32> bytes{};
        randomBytes(bytes.data(), static_cast<int>(bytes.size()));
        for (unsigned char b : bytes) {
            if (b >= 248) continue;  // 248 = 4 × 62: rejecting the rest keeps every letter equally likely
            id.push_back(alphabet[b % 62]);
            if (id.size() == 28) break;
        }
    }
    return id;
}

std::string newBearerToken() {
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::array<unsigned char, 32> bytes{};
    randomBytes(bytes.data(), static_cast<int>(bytes.size()));
    std::string token;
    unsigned bits = 0, value = 0;
    for (unsigned char b : bytes) {
        // Old high bits simply shift out of the unsigned value; only the lowest `bits` bits are
        // still unread.
        value = (value << 8) | b;
        bits += 8;
        while (bits >= 6) {
            bits -= 6;
            token.push_back(alphabet[(value >> bits) & 63]);
        }
    }
    // 256 bits make 42 groups of six with 4 left over; shifted up by two, they give the 43rd
    // character, without padding.
    if (bits > 0) token.push_back(alphabet[(value << (6 - bits)) & 63]);
    return token;
}

std::string tokenHash(const std::string& token) { return sha256Hex(token); }

std::string sha256Hex(const std::string& token) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(token.data(), token.size(), digest, &length, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256 failed");
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(length * 2);
    for (unsigned i = 0; i < length; ++i) {
        out.push_back(hex[digest[i] >> 4]);
        out.push_back(hex[digest[i] & 15]);
    }
    return out;
}

}  // namespace pitchflick::cloud

#include "platform/json/base64.h"

#include <openssl/evp.h>

#include <algorithm>

namespace pf::json {
namespace {
// OpenSSL takes int lengths; whole groups per call keep padding only at the very end.
constexpr size_t kBytesPerCall = 3 * (1u << 20);
constexpr size_t kCharsPerCall = 4 * (1u << 20);
}  // namespace

std::string base64Encode(std::span<const std::uint8_t> bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4 + 1);
    for (size_t at = 0; at < bytes.size(); at += kBytesPerCall) {
        size_t n = std::min(kBytesPerCall, bytes.size() - at);
        size_t start = out.size();
        out.resize(start + (n + 2) / 3 * 4 + 1);  // EVP_EncodeBlock adds a terminating NUL
        int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data() + start), bytes.data() + at,
                                      static_cast<int>(n));
        out.resize(start + static_cast<size_t>(written));
    }
    return out;
}

std::optional<std::vector<std::uint8_t>> base64Decode(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    // EVP_DecodeBlock reads '=' as zero bits anywhere; padding belongs only at the end.
    if (size_t eq = text.find('='); eq != std::string_view::npos &&
        (eq + 2 < text.size() || text.find_first_not_of('=', eq) != std::string_view::npos))
        return std::nullopt;
    std::vector<std::uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    for (size_t at = 0; at < text.size(); at += kCharsPerCall) {
        std::string_view chunk = text.substr(at, kCharsPerCall);
        const bool last = at + chunk.size() == text.size();
        size_t padding = 0;
        if (last) padding = chunk.ends_with("==") ? 2 : chunk.ends_with('=') ? 1 : 0;
        // EVP_DecodeBlock forgives surrounding blanks; a stored value has none.
        if (chunk.find_first_of(" \t\r\n") != std::string_view::npos) return std::nullopt;
        size_t start = out.size();
        out.resize(start + chunk.size() / 4 * 3);
        int n = EVP_DecodeBlock(out.data() + start, reinterpret_cast<const unsigned char*>(chunk.data()),
                                static_cast<int>(chunk.size()));
        if (n < 0 || static_cast<size_t>(n) != chunk.size() / 4 * 3) return std::nullopt;
        out.resize(start + static_cast<size_t>(n) - padding);
    }
    return out;
}

}  // namespace pf::json

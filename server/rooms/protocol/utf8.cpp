#include "server/rooms/protocol/utf8.h"

#include <cstdint>

namespace pitchflick::rooms {

bool isValidUtf8(std::string_view s) {
    std::size_t i = 0;
    const std::size_t n = s.size();
    while (i < n) {
        auto c = static_cast<uint8_t>(s[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t length;
        uint8_t lo = 0x80, hi = 0xbf;  // the allowed range of the second byte
        if (c >= 0xc2 && c <= 0xdf) length = 2;
        else if (c == 0xe0) length = 3, lo = 0xa0;
        else if (c == 0xed) length = 3, hi = 0x9f;  // no surrogates
        else if (c >= 0xe1 && c <= 0xef) length = 3;
        else if (c == 0xf0) length = 4, lo = 0x90;
        else if (c == 0xf4) length = 4, hi = 0x8f;  // nothing past U+10FFFF
        else if (c >= 0xf1 && c <= 0xf3) length = 4;
        else return false;
        if (n - i < length) return false;
        auto second = static_cast<uint8_t>(s[i + 1]);
        if (second < lo || second > hi) return false;
        for (std::size_t k = 2; k < length; ++k)
            if ((static_cast<uint8_t>(s[i + k]) & 0xc0) != 0x80) return false;
        i += length;
    }
    return true;
}

std::string_view utf8Prefix(std::string_view s, std::size_t maxBytes) {
    if (s.size() <= maxBytes) return s;
    std::size_t end = maxBytes;
    // Back over continuation bytes to the start of the character that would be cut.
    while (end > 0 && (static_cast<uint8_t>(s[end]) & 0xc0) == 0x80) --end;
    return s.substr(0, end);
}

}  // namespace pitchflick::rooms

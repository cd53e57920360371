/*
 * Copies text into a byte-limited string one character at a time. boundedUtf8() asks
 * sequenceLength() about the bytes at its position: a positive length is copied whole, while 0
 * yields the replacement character and a step of one byte.
 */
#include "ads_analytics/analytics_text.h"

namespace pitchflick::analytics {

namespace {

// Length of the valid UTF-8 sequence at `i`, 0 when the bytes there are not one.
std::size_t sequenceLength(std::string_view s, std::size_t i) {
    const auto b = static_cast<unsigned char>(s[i]);
    // The high bits of the first byte give the length: 0xC3 is 110xxxxx, so 2. A lone continuation
    // byte such as 0x80 matches no pattern and gives 0.
    std::size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || i + n > s.size()) return 0;
    for (std::size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 0;
    if (n == 2 && b < 0xC2) return 0;  // overlong
    if (n == 3) {
        const auto c = static_cast<unsigned char>(s[i + 1]);
        if ((b == 0xE0 && c < 0xA0) || (b == 0xED && c >= 0xA0)) return 0;  // overlong, surrogate
    }
    if (n == 4) {
        const auto c = static_cast<unsigned char>(s[i + 1]);
        // F0 followed by less than 90 is overlong; anything above F4 8F lies past U+10FFFF.
        if ((b == 0xF0 && c < 0x90) || b > 0xF4 || (b == 0xF4 && c >= 0x90)) return 0;
    }
    return n;
}

}  // namespace

std::string boundedUtf8(std::string_view text, std::size_t maxBytes) {
    static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
    std::string out;
    out.reserve(std::min(text.size(), maxBytes));
    for (std::size_t i = 0; i < text.size();) {
        std::size_t n = sequenceLength(text, i);
        std::string_view piece = n ? text.substr(i, n) : kReplacement;
        // The limit counts output bytes, and a stray byte grows from 1 to 3: with maxBytes 4, "ab"
        // plus a stray byte ends as "ab".
        if (out.size() + piece.size() > maxBytes) break;
        out += piece;
        i += n ? n : 1;
    }
    return out;
}

}  // namespace pitchflick::analytics

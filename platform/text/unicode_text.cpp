/*
 * Converts between UTF-8 bytes and code points. decode moves the caller's index on by at least one
 * byte whatever it finds, so the loop in sanitized ends on any input. There each result goes
 * straight to append, which writes it back in one to four bytes.
 */
#include "platform/text/unicode_text.h"

namespace pf::unicode {

// i must be below s.size() on entry, because the first byte is read before any length check.
char32_t decode(std::string_view s, std::size_t& i) {
    constexpr char32_t kReplacement = 0xFFFD;
    auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = b(i);
    if (c < 0x80) return ++i, c;
    int extra = (c >= 0xC2 && c <= 0xDF) ? 1 : (c >= 0xE0 && c <= 0xEF) ? 2 : (c >= 0xF0 && c <= 0xF4) ? 3 : -1;
    if (extra < 0 || i + extra >= s.size()) return ++i, kReplacement;
    // Keeps the lead byte's five, four or three payload bits. For C3 A9, 0xC3 & 0x1F is 3, then (3
    // << 6) | 0x29 gives U+00E9.
    char32_t cp = c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        unsigned char t = b(i + k);
        if ((t & 0xC0) != 0x80) return ++i, kReplacement;
        cp = (cp << 6) | (t & 0x3F);
    }
    static constexpr char32_t minimum[4] = {0, 0x80, 0x800, 0x10000};
    if (cp < minimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return ++i, kReplacement;
    i += extra + 1;
    return cp;
}

void append(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

std::string sanitized(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) append(out, decode(s, i));
    return out;
}

}  // namespace pf::unicode

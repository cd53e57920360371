/*
 * Checks and repairs UTF-8 by stepping through the text one sequence at a time. sequenceAt judges
 * the bytes at an index; isValidUtf8 stops at its first 0, while validUtf8 copies good sequences
 * and puts one replacement in place of each bad stretch. makeValidUtf8 checks first, so valid text
 * is not rebuilt.
 */
#include "platform/text/valid_utf8.h"

namespace pf::text {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Length of the well-formed sequence at `i`, or 0 with `bad` set to the bytes to replace.
size_t sequenceAt(std::string_view s, size_t i, size_t& bad) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char b0 = byte(i);
    if (b0 < 0x80) return 1;
    size_t length = 0;
    // Narrowing this range after E0, F0, ED and F4 rules out overlong forms, surrogates and values
    // past U+10FFFF before the later bytes are read.
    unsigned char lo = 0x80, hi = 0xBF;  // range of the second byte
    if (b0 >= 0xC2 && b0 <= 0xDF) length = 2;
    else if (b0 == 0xE0) length = 3, lo = 0xA0;
    else if (b0 >= 0xE1 && b0 <= 0xEC) length = 3;
    else if (b0 == 0xED) length = 3, hi = 0x9F;
    else if (b0 >= 0xEE && b0 <= 0xEF) length = 3;
    else if (b0 == 0xF0) length = 4, lo = 0x90;
    else if (b0 >= 0xF1 && b0 <= 0xF3) length = 4;
    else if (b0 == 0xF4) length = 4, hi = 0x8F;
    bad = 1;
    if (length == 0) return 0;
    for (size_t k = 1; k < length; ++k) {
        if (i + k >= s.size()) return 0;
        unsigned char b = byte(i + k);
        unsigned char min = k == 1 ? lo : 0x80, max = k == 1 ? hi : 0xBF;
        if (b < min || b > max) return 0;
        // The bytes accepted so far form one bad unit if a later one fails: E2 82 41 leaves bad at
        // 2, giving one U+FFFD and then 'A'.
        bad = k + 1;
    }
    return length;
}

}  // namespace

bool isValidUtf8(std::string_view s) {
    for (size_t i = 0; i < s.size();) {
        size_t bad = 0;
        size_t n = sequenceAt(s, i, bad);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

std::string validUtf8(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        size_t bad = 0;
        size_t n = sequenceAt(s, i, bad);
        if (n > 0) {
            out.append(s.substr(i, n));
            i += n;
        } else {
            out.append(kReplacement);
            i += bad;
        }
    }
    return out;
}

bool makeValidUtf8(std::string& s) {
    if (isValidUtf8(s)) return false;
    s = validUtf8(s);
    return true;
}

}  // namespace pf::text

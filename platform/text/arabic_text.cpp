/*
 * Looks for Arabic characters in UTF-8 and writes ASCII digits as Eastern Arabic ones, leaving the
 * text's order alone.
 */
#include "platform/text/arabic_text.h"

#include "platform/text/unicode_text.h"

namespace pf {

bool containsArabic(std::string_view utf8) {
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t c = unicode::decode(utf8, i);
        if ((c >= 0x0600 && c <= 0x06FF) || (c >= 0x0750 && c <= 0x077F) || (c >= 0x08A0 && c <= 0x08FF) ||
            (c >= 0xFB50 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFC))
            return true;
    }
    return false;
}

std::string withEasternDigits(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size() + 8);
    for (char c : utf8) {
        // Bytes of a multi-byte sequence are 0x80 or above, so none can pass for a digit.
        if (c >= '0' && c <= '9') unicode::append(out, U'\u0660' + (c - '0'));
        else out += c;
    }
    return out;
}

}  // namespace pf

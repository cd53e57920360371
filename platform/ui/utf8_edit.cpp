#include "platform/ui/utf8_edit.h"

namespace pf::utf8 {

namespace {
bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Length in bytes of the character starting at s[i].
std::size_t charBytes(std::string_view s, std::size_t i) {
    auto c = static_cast<unsigned char>(s[i]);
    std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    // A truncated or malformed sequence stops at the first byte that does not continue it.
    std::size_t k = 1;
    while (k < n && i + k < s.size() && isContinuation(static_cast<unsigned char>(s[i + k]))) ++k;
    return k;
}
}  // namespace

std::size_t length(std::string_view s) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < s.size(); i += charBytes(s, i)) ++count;
    return count;
}

std::size_t byteOffset(std::string_view s, std::size_t index) {
    std::size_t i = 0;
    for (std::size_t n = 0; n < index && i < s.size(); ++n) i += charBytes(s, i);
    return i;
}

std::string_view prefix(std::string_view s, std::size_t count) { return s.substr(0, byteOffset(s, count)); }

std::string withoutControls(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char ch : s) {
        auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7F) continue;
        out.push_back(ch);
    }
    return out;
}

}  // namespace pf::utf8

/*
 * Supplies the fallback character placement for contexts that can only measure text.
 */
#include "platform/render/draw_context.h"

#include "platform/text/unicode_text.h"

namespace pf {

std::vector<CharSpan> DrawContext::characterSpans(std::string_view utf8, const TextStyle& style) {
    TextStyle s = style;
    s.wrap = false;
    std::vector<CharSpan> out;
    float left = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        unicode::decode(utf8, i);
        // decode has moved i past one code point, so the prefix ends on a character boundary; its
        // width is that character's right edge.
        float right = measureText(utf8.substr(0, i), 1e6f, s).x;
        out.push_back({left, right, false});
        left = right;
    }
    return out;
}

}  // namespace pf

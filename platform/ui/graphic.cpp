/*
 * Draws images, raw textures and labels into their laid-out rectangles. Each uses
 * effectiveColor(), so the tint a widget sets for its state reaches textures, fills and text
 * alike, and zero alpha skips the drawing altogether.
 */
#include "platform/ui/graphic.h"

#include <nlohmann/json.hpp>

#include "platform/render/texture.h"

namespace pf {

namespace {
// Tries the full width first and falls back to the full height. A square texture in a 200x100 box
// would be 200 high, so it becomes 100x100, moved 50 right. Degenerate sizes return the box and
// avoid dividing by zero.
Rect fitInside(const Rect& box, float aspect) {
    if (aspect <= 0 || box.width <= 0 || box.height <= 0) return box;
    float w = box.width, h = box.width / aspect;
    if (h > box.height) {
        h = box.height;
        w = h * aspect;
    }
    return {box.x + (box.width - w) * 0.5f, box.y + (box.height - h) * 0.5f, w, h};
}
}  // namespace

void Image::draw(DrawContext& ctx) {
    Rect r = rectTransform().rect();
    Color c = effectiveColor();
    if (c.a <= 0) return;
    if (texture && texture->width() > 0 && texture->height() > 0) {
        Rect dst = preserveAspect ? fitInside(r, static_cast<float>(texture->width()) / texture->height()) : r;
        ctx.texture(*texture, dst, c);
        // Textured images stop here: shadow and rounded corners apply only to plain fills.
        return;
    }
    // The shadow's alpha follows the shape's, so both fade together.
    if (shadowOffset > 0)
        ctx.fillRoundedRect({r.x, r.y + shadowOffset, r.width, r.height}, cornerRadius, Color(0, 0, 0, 0.3f * c.a));
    if (cornerRadius > 0)
        ctx.fillRoundedRect(r, cornerRadius, c);
    else
        ctx.fillRect(r, c);
}

void RawImage::draw(DrawContext& ctx) {
    Rect r = rectTransform().rect();
    Color c = effectiveColor();
    if (c.a <= 0) return;
    if (texture)
        ctx.texture(*texture, r, c, 0, {0.5f, 0.5f}, uvRect);
    else
        ctx.fillRect(r, c);
}

TextStyle Text::style() const {
    TextStyle s;
    s.fontSize = fontSize;
    s.color = effectiveColor();
    s.align = alignment;
    s.bold = bold;
    s.wrap = wrap;
    s.rightToLeft = rightToLeft;
    return s;
}

void Text::draw(DrawContext& ctx) {
    if (text.empty() || effectiveColor().a <= 0) return;
    ctx.text(text, rectTransform().rect(), style());
}

void Text::describe(nlohmann::json& out) const { out["text"] = text; }

}  // namespace pf

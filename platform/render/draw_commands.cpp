/*
 * Turns draw calls into a list of commands, each with its arguments and the window pixels it may
 * touch, and plays them back on the SDL context. Recording methods pack their numbers into `f` and
 * replay() unpacks them by position, so each pair must change together. Bounds are worked out
 * while recording, from the target's mapping at that moment. commonPrefix() compares two lists
 * through sameAs(), which looks at what is drawn and leaves the bounds out.
 */
#include "platform/render/draw_commands.h"

#include <SDL.h>

#include <cmath>
#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "platform/render/sdl_draw_context.h"
#include "platform/render/texture.h"
#include "platform/render/texture_cache.h"

namespace pf {
namespace {

// Unlike ==, this finds a NaN equal to the same NaN, so such a command can still match the last
// frame's. It also tells 0 from -0, which at worst costs a redraw.
bool sameBits(const void* a, const void* b, std::size_t n) { return std::memcmp(a, b, n) == 0; }

// The smallest rectangle holding the points, grown by `margin` pixels.
Rect around(std::initializer_list<Vector2> points, float margin) {
    // Starts inside out so that the first point sets all four sides; at least one point is needed.
    // Points (10,20) and (30,25) with margin 2 give x 8, y 18, width 24, height 9. Corners may
    // come in any order, so rectangles of negative size work too.
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (Vector2 p : points) {
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    return {x0 - margin, y0 - margin, x1 - x0 + 2 * margin, y1 - y0 + 2 * margin};
}

// Compared field by field so that padding bytes cannot make equal styles differ. A new field that
// changes how text looks must be added here, or a changed text would pass for the old one.
bool sameStyle(const TextStyle& a, const TextStyle& b) {
    return sameBits(&a.fontSize, &b.fontSize, sizeof a.fontSize) && sameBits(&a.color, &b.color, sizeof a.color) &&
           a.align == b.align && a.bold == b.bold && a.wrap == b.wrap && a.rightToLeft == b.rightToLeft;
}

// Rounds to the nearest step, halves upwards: 0.5 becomes 127.5 and then 128.
Uint8 byteOf(float v) { return static_cast<Uint8>(std::lround(Clamp01(v) * 255.0f)); }

}  // namespace

bool DrawCommand::sameAs(const DrawCommand& o) const {
    // `flipX` is compared for every kind because Background keeps its "filled" flag there. Slots
    // of `f` that a kind does not use stay zero and so compare equal.
    if (kind != o.kind || flipX != o.flipX || depth != o.depth) return false;
    if (!sameBits(f, o.f, sizeof f) || !sameBits(&color, &o.color, sizeof color)) return false;
    switch (kind) {
        case Kind::Texture:
            // The pointer is left out: a picture in an older list may be gone by now, and its
            // address may belong to another one.
            return textureSerial == o.textureSerial && textureVersion == o.textureVersion &&
                   textureFingerprint == o.textureFingerprint;
        case Kind::Text: return text == o.text && sameStyle(style, o.style);
        case Kind::Polygon:
            // The empty case is split off because data() may then be null, which memcmp must not
            // be given even for zero bytes.
            return points.size() == o.points.size() &&
                   (points.empty() || sameBits(points.data(), o.points.data(), points.size() * sizeof(Vector2)));
        default: return true;
    }
}

// Stops at the first difference, even if later commands agree again, since those are drawn over
// something that changed. A B C D against A B X D gives 2, or 1 with a limit of 1.
std::size_t commonPrefix(const std::vector<DrawCommand>& a, const std::vector<DrawCommand>& b, std::size_t limit) {
    const std::size_t n = std::min({a.size(), b.size(), limit});
    std::size_t i = 0;
    while (i < n && a[i].sameAs(b[i])) ++i;
    return i;
}

// The reference holds only until the next add(), which may move the whole list, so each method
// fills in its command before adding another.
DrawCommand& RecordingDrawContext::add(DrawCommand::Kind kind, Color c) {
    DrawCommand& cmd = commands_.emplace_back();
    cmd.kind = kind;
    cmd.color = c;
    return cmd;
}

void RecordingDrawContext::background(const Rect& vp, bool filled, Color colour) {
    DrawCommand& c = add(DrawCommand::Kind::Background, colour);
    // Already in window pixels, unlike the canvas units of the other shapes, so toPixels() is not
    // applied.
    c.f[0] = vp.x, c.f[1] = vp.y, c.f[2] = vp.width, c.f[3] = vp.height;
    c.flipX = filled;
    // Larger than any window, because replay() blackens the whole target and not just the
    // viewport.
    c.bounds = {-1e6f, -1e6f, 2e6f, 2e6f};
}

void RecordingDrawContext::fillRect(const Rect& r, Color col) {
    DrawCommand& c = add(DrawCommand::Kind::FillRect, col);
    c.f[0] = r.x, c.f[1] = r.y, c.f[2] = r.width, c.f[3] = r.height;
    const Rect p = target_.toPixels(r);
    c.bounds = around({{p.x, p.y}, {p.x + p.width, p.y + p.height}}, 1);
}

void RecordingDrawContext::fillRoundedRect(const Rect& r, float radius, Color col) {
    DrawCommand& c = add(DrawCommand::Kind::RoundedRect, col);
    c.f[0] = r.x, c.f[1] = r.y, c.f[2] = r.width, c.f[3] = r.height, c.f[4] = radius;
    const Rect p = target_.toPixels(r);
    c.bounds = around({{p.x, p.y}, {p.x + p.width, p.y + p.height}}, 2);
}

void RecordingDrawContext::fillCircle(Vector2 center, float radius, Color col) {
    DrawCommand& c = add(DrawCommand::Kind::Circle, col);
    c.f[0] = center.x, c.f[1] = center.y, c.f[2] = radius;
    // The radius is scaled to pixels before the margin is added: 10 units at a scale of 1.5 reach
    // 17 pixels each way from the centre.
    c.bounds = around({target_.toPixels(center)}, radius * target_.pixelScale() + 2);
}

void RecordingDrawContext::ring(Vector2 center, float radius, float thickness, Color col) {
    DrawCommand& c = add(DrawCommand::Kind::Ring, col);
    c.f[0] = center.x, c.f[1] = center.y, c.f[2] = radius, c.f[3] = thickness;
    // The larger of the two is taken so that a band thicker than its radius is still covered.
    c.bounds = around({target_.toPixels(center)}, std::max(radius, thickness) * target_.pixelScale() + 2);
}

void RecordingDrawContext::line(Vector2 a, Vector2 b, float thickness, Color col) {
    DrawCommand& c = add(DrawCommand::Kind::Line, col);
    c.f[0] = a.x, c.f[1] = a.y, c.f[2] = b.x, c.f[3] = b.y, c.f[4] = thickness;
    // The full thickness is allowed on every side, without its sign, so a negative one cannot
    // shrink the box.
    c.bounds = around({target_.toPixels(a), target_.toPixels(b)}, std::fabs(thickness) * target_.pixelScale() + 2);
}

void RecordingDrawContext::arrow(Vector2 tail, Vector2 tip, float shaftWidth, float headWidth, Color col) {
    DrawCommand& c = add(DrawCommand::Kind::Arrow, col);
    c.f[0] = tail.x, c.f[1] = tail.y, c.f[2] = tip.x, c.f[3] = tip.y, c.f[4] = shaftWidth, c.f[5] = headWidth;
    // Whichever is wider, shaft or head, sets the reach around both ends.
    const float reach = std::max(std::fabs(shaftWidth), std::fabs(headWidth)) * target_.pixelScale();
    c.bounds = around({target_.toPixels(tail), target_.toPixels(tip)}, reach + 2);
}

void RecordingDrawContext::fillConvexPolygon(std::span<const Vector2> points, Color col) {
    DrawCommand& c = add(DrawCommand::Kind::Polygon, col);
    // Copied, as the span is only a view of the caller's points and replay comes later.
    c.points.assign(points.begin(), points.end());
    // around() takes a fixed list of points, so the extremes of these are found first and passed
    // as two corners. With no points they would stay inside out, hence the plain Rect below.
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (Vector2 q : points) {
        const Vector2 p = target_.toPixels(q);
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    c.bounds = points.empty() ? Rect{} : around({{x0, y0}, {x1, y1}}, 2);
}

void RecordingDrawContext::texture(const pf::Texture& tex, const Rect& dst, Color tint, float rotationDeg,
                                   Vector2 pivot, const Rect& source, bool flipX) {
    DrawCommand& c = add(DrawCommand::Kind::Texture, tint);
    c.f[0] = dst.x, c.f[1] = dst.y, c.f[2] = dst.width, c.f[3] = dst.height, c.f[4] = rotationDeg;
    c.f[5] = pivot.x, c.f[6] = pivot.y;
    c.f[7] = source.x, c.f[8] = source.y, c.f[9] = source.width, c.f[10] = source.height;
    c.flipX = flipX;
    // Only the address is kept, so the picture must stay alive until replay(); the numbers below
    // serve comparisons after that.
    c.texture = &tex;
    c.textureSerial = tex.serial();
    c.textureVersion = tex.version();
    // A picture the art cache named shows what its recipe says: sampling its pixels would make
    // one still to be painted or read be so, even when it is drawn from a stretched copy.
    const std::string& recipe = tex.recipe();
    c.textureFingerprint = recipe.empty() ? TextureCache::fingerprint(tex) : std::hash<std::string>{}(recipe);
    // Corners turned about the pivot, as the context draws them.
    const Vector2 piv{dst.x + pivot.x * dst.width, dst.y + pivot.y * dst.height};
    const float s = std::sin(rotationDeg * kDeg2Rad), co = std::cos(rotationDeg * kDeg2Rad);
    // Turns a corner about the pivot in canvas units and then maps it to pixels. For a 10 x 10
    // picture at the origin with a centred pivot, a turn of 90 degrees takes corner (0,0) to
    // (10,0).
    auto place = [&](float x, float y) {
        const float dx = x - piv.x, dy = y - piv.y;
        return target_.toPixels(Vector2{piv.x + dx * co - dy * s, piv.y + dx * s + dy * co});
    };
    // All four corners are needed, since after a turn any of them can be the outermost.
    c.bounds = around({place(dst.x, dst.y), place(dst.x + dst.width, dst.y), place(dst.x + dst.width, dst.y + dst.height),
                       place(dst.x, dst.y + dst.height)},
                      2);
    // Turned pictures are triangles, which clip exactly; the rest are blits.
    c.redrawWhole = std::fabs(rotationDeg) < 1e-3f && !(tex.width() == 1 && tex.height() == 1);
}

void RecordingDrawContext::text(std::string_view utf8, const Rect& box, const TextStyle& style) {
    DrawCommand& c = add(DrawCommand::Kind::Text, style.color);
    c.f[0] = box.x, c.f[1] = box.y, c.f[2] = box.width, c.f[3] = box.height;
    c.text.assign(utf8);
    c.style = style;
    // The target works out the bounds, since the size of the text depends on its fonts and
    // wrapping, not just on the box.
    c.bounds = target_.textBounds(utf8, box, style);
}

// Answered at once by the target and not recorded, so layout done while recording uses the same
// measures as the drawing later.
Vector2 RecordingDrawContext::measureText(std::string_view utf8, float maxWidth, const TextStyle& style) {
    return target_.measureText(utf8, maxWidth, style);
}

std::vector<CharSpan> RecordingDrawContext::characterSpans(std::string_view utf8, const TextStyle& style) {
    return target_.characterSpans(utf8, style);
}

// Clip commands get no bounds of their own; isClip() tells them from commands that paint.
void RecordingDrawContext::pushClip(const Rect& r) {
    DrawCommand& c = add(DrawCommand::Kind::PushClip, {});
    c.f[0] = r.x, c.f[1] = r.y, c.f[2] = r.width, c.f[3] = r.height;
    ++depth_;
}

void RecordingDrawContext::popClip() {
    add(DrawCommand::Kind::PopClip, {});
    // A pop without a matching push is still recorded, but the unsigned count stays at zero
    // instead of wrapping round to a huge depth.
    if (depth_ > 0) --depth_;
}

void RecordingDrawContext::restoreClipDepth(std::size_t depth) {
    // Nothing is recorded when no deeper clip is open. Going from depth 3 to 1 adds a single
    // command in place of two pops.
    if (depth_ <= depth) return;
    add(DrawCommand::Kind::RestoreClipDepth, {}).depth = depth;
    depth_ = depth;
}

// Commands must be replayed in recorded order, because clip commands change the context for those
// that follow.
void replay(const DrawCommand& c, SdlDrawContext& ctx) {
    using K = DrawCommand::Kind;
    const float* f = c.f;
    switch (c.kind) {
        case K::Background: {
            SDL_Renderer* sdl = ctx.sdlRenderer();
            // Without blending, the fill replaces whatever the target held.
            SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
            // A fill rather than a clear, which would ignore the clip of a frame redrawn in part.
            SDL_RenderFillRect(sdl, nullptr);
            // The viewport is painted over the black, so what lies outside it stays as black bars.
            // The colour's own alpha is not used.
            if (c.flipX) {
                SDL_SetRenderDrawColor(sdl, byteOf(c.color.r), byteOf(c.color.g), byteOf(c.color.b), 255);
                SDL_FRect r{f[0], f[1], f[2], f[3]};
                SDL_RenderFillRectF(sdl, &r);
            }
            break;
        }
        case K::FillRect: ctx.fillRect({f[0], f[1], f[2], f[3]}, c.color); break;
        case K::RoundedRect: ctx.fillRoundedRect({f[0], f[1], f[2], f[3]}, f[4], c.color); break;
        case K::Circle: ctx.fillCircle({f[0], f[1]}, f[2], c.color); break;
        case K::Ring: ctx.ring({f[0], f[1]}, f[2], f[3], c.color); break;
        case K::Line: ctx.line({f[0], f[1]}, {f[2], f[3]}, f[4], c.color); break;
        case K::Arrow: ctx.arrow({f[0], f[1]}, {f[2], f[3]}, f[4], f[5], c.color); break;
        case K::Polygon: ctx.fillConvexPolygon(c.points, c.color); break;
        case K::Texture:
            // Slots 0 to 3 are the destination, 4 the rotation, 5 and 6 the pivot and 7 to 10 the
            // source, as texture() stored them.
            ctx.texture(*c.texture, {f[0], f[1], f[2], f[3]}, c.color, f[4], {f[5], f[6]}, {f[7], f[8], f[9], f[10]},
                        c.flipX);
            break;
        // The colour drawn is the one in `style`; the copy in `color` only takes part in sameAs().
        case K::Text: ctx.text(c.text, {f[0], f[1], f[2], f[3]}, c.style); break;
        case K::PushClip: ctx.pushClip({f[0], f[1], f[2], f[3]}); break;
        case K::PopClip: ctx.popClip(); break;
        case K::RestoreClipDepth: ctx.restoreClipDepth(c.depth); break;
    }
}

}  // namespace pf

/*
 * Draws canvas-unit primitives with SDL, converting to output pixels by the scale and offset that
 * beginFrame takes from the Screen viewport. Polygons go through fanPixels and submit, which
 * smooth their edges with a ramp of fading alpha. Rounded rectangles, circles and rings are first
 * offered to drawFromCache, pictures may come from a stretched copy, and text comes as one texture
 * per laid-out line. Clips form a stack of whole-pixel rectangles that draws consult through
 * clippedAway. The caches can switch render targets while they paint, so the clip is applied again
 * after each such paint.
 */
#include "platform/render/sdl_draw_context.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/camera/screen.h"
#include "platform/log/log.h"
#include "platform/render/texture.h"
#include "platform/text/text_layout.h"

namespace pf {
namespace {

constexpr float kPi = 3.14159265358979323846f;
// Half the width of the coverage ramp that smooths shape edges, in pixels.
constexpr float kEdgeRamp = 0.5f;

// Clamps before scaling, so an out-of-range channel saturates instead of wrapping: 1.2 gives 255,
// and 0.5 gives 128.
Uint8 byteOf(float v) { return static_cast<Uint8>(std::lround(Clamp01(v) * 255.0f)); }
SDL_Color sdlColor(Color c) { return {byteOf(c.r), byteOf(c.g), byteOf(c.b), byteOf(c.a)}; }

SDL_Vertex vertex(Vector2 p, SDL_Color c, Vector2 uv = {}) { return SDL_Vertex{{p.x, p.y}, c, {uv.x, uv.y}}; }

// Points on an arc in pixels, from angle a0 to a1 (radians, y down), both ends included.
void arc(std::vector<Vector2>& out, Vector2 c, float r, float a0, float a1, int segments) {
    // Adds segments + 1 points, so `segments` must be at least 1. With y pointing down, growing
    // angles run clockwise on screen.
    for (int i = 0; i <= segments; ++i) {
        float a = a0 + (a1 - a0) * static_cast<float>(i) / static_cast<float>(segments);
        out.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
}

}  // namespace

SdlDrawContext::SdlDrawContext(SDL_Renderer* renderer)
    : renderer_(renderer), textures_(renderer), text_(renderer), shapes_(renderer), stretches_(renderer) {
    beginFrame();
}

SdlDrawContext::~SdlDrawContext() = default;

// Picks enough sides that no chord strays more than a quarter pixel from the true circle. For
// radius 100 the step is acos(0.9975), about 0.0707 radians, which gives 89 segments. The negated
// test also sends NaN to the minimum of 8.
int SdlDrawContext::circleSegments(float radiusPixels) {
    if (!(radiusPixels > 0.5f)) return 8;
    float step = std::acos(1.0f - std::min(1.0f, 0.25f / radiusPixels));
    return std::clamp(static_cast<int>(std::ceil(2 * kPi / step)), 8, 512);
}

// Also to be called after each change of render target, since it empties the clip stack and sets
// SDL's clip for the target now bound. A viewport 1080 pixels high over the 720 unit canvas gives
// scale 1.5. The pixel clip is left as it was.
void SdlDrawContext::beginFrame() {
    Rect vp = Screen::canvasViewport();
    scale_ = vp.height / Screen::kReferenceHeight;
    offset_ = {vp.x, vp.y};
    clips_.clear();
    if (renderer_) applyClip();
}

// Takes output pixels, not canvas units. Clips already on the stack are not cut again, so set it
// while the stack is empty. The rectangle is copied, and nullptr removes the limit.
void SdlDrawContext::setPixelClip(const SDL_Rect* r) {
    pixelClipped_ = r != nullptr;
    if (r) pixelClip_ = {r->x, r->y, r->w, r->h};
    applyClip();
}

// Returns pixels that enclose the box and every line, since lines can overflow the box. Erring on
// the large side is harmless to a redraw, while a rectangle too small would leave old glyph edges
// on screen. Empty text takes no area.
Rect SdlDrawContext::textBounds(std::string_view utf8, const Rect& box, const TextStyle& style) {
    Rect boxPx = toPixels(box);
    if (utf8.empty()) return {boxPx.x, boxPx.y, 0, 0};
    auto block = TextLayout::layout(utf8, box.width, style, scale_);
    float x0 = boxPx.x, y0 = boxPx.y, x1 = boxPx.x + boxPx.width, y1 = boxPx.y + boxPx.height;
    for (std::size_t i = 0; i < block->lines.size(); ++i) {
        Vector2 o = TextLayout::lineOrigin(*block, i, boxPx, style.align);
        // Glyphs may reach past the measured width and the line's height by a little.
        const float slack = static_cast<float>(block->lineHeight);
        x0 = std::min(x0, o.x - slack);
        y0 = std::min(y0, o.y - slack);
        x1 = std::max(x1, o.x + static_cast<float>(block->lines[i].width) + slack);
        y1 = std::max(y1, o.y + static_cast<float>(block->lineHeight) + slack);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// Clips left open are logged and dropped here, so they do not reach the next frame.
void SdlDrawContext::endFrame() {
    textures_.endFrame();
    shapes_.endFrame();
    stretches_.endFrame();
    if (!clips_.empty()) {
        log::errorf("{} clip rectangle(s) were pushed and never popped this frame", clips_.size());
        clips_.clear();
        SDL_RenderSetClipRect(renderer_, nullptr);
    }
}

// Without indices, SDL reads the vertices as consecutive triangles. While a cached shape is
// painted, the clip test is skipped because the target is the shape's own texture.
void SdlDrawContext::submit(const std::vector<SDL_Vertex>& verts, const std::vector<int>& indices) {
    if (verts.empty() || (clippedAway() && !paintingShape_)) return;
    // A shape's own texture keeps the colour and coverage as drawn, to be blended when copied.
    SDL_SetRenderDrawBlendMode(renderer_, paintingShape_ ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(renderer_, nullptr, verts.data(), static_cast<int>(verts.size()),
                       indices.empty() ? nullptr : indices.data(), static_cast<int>(indices.size()));
}

// Fills a convex outline given in pixels, with smoothed edges. Each corner becomes two vertices,
// one moved inwards in full colour and one moved outwards with zero alpha; a fan fills the inside
// and a strip of quads around it makes the fade. A concave outline would be filled wrongly,
// because the fan joins the first corner to all the others.
void SdlDrawContext::fanPixels(const std::vector<Vector2>& outline, Color c) {
    // Corners closer than this are one corner (arcs meet where straight sides have no length).
    std::vector<Vector2> p;
    p.reserve(outline.size());
    for (const Vector2& q : outline)
        if (p.empty() || (q - p.back()).magnitude() > 1e-3f) p.push_back(q);
    while (p.size() > 1 && (p.front() - p.back()).magnitude() <= 1e-3f) p.pop_back();
    const int n = static_cast<int>(p.size());
    // Fewer than three distinct corners enclose nothing. Merging repeated corners above also keeps
    // the edge lengths divided by below from being zero.
    if (n < 3) return;
    // Twice the signed area, whose sign tells the winding. The points (0,0), (1,0), (1,1) give +1,
    // which is clockwise with y down; the first edge then gets the normal (0,-1), pointing up and
    // out.
    float area2 = 0;
    Vector2 centre;
    for (int i = 0; i < n; ++i) {
        const Vector2 a = p[i], b = p[(i + 1) % n];
        area2 += a.x * b.y - a.y * b.x;
        centre += a;
    }
    centre = centre / static_cast<float>(n);
    if (std::fabs(area2) < 1e-6f) return;
    const float outward = area2 > 0 ? 1.0f : -1.0f;
    // Edge i runs from p[i] to p[i + 1]; its normal points out of the shape.
    std::vector<Vector2> normal(static_cast<std::size_t>(n));
    // The distance from the corners' average to the nearest edge line, which stands for half the
    // shape's thickness.
    float inradius = std::numeric_limits<float>::max();
    for (int i = 0; i < n; ++i) {
        const Vector2 e = p[(i + 1) % n] - p[i];
        const float len = e.magnitude();
        normal[i] = Vector2{e.y, -e.x} * (outward / len);
        inradius = std::min(inradius, std::fabs((centre.x - p[i].x) * normal[i].x + (centre.y - p[i].y) * normal[i].y));
    }
    // A one-pixel ramp across every edge: full colour half a pixel inside, nothing half a pixel
    // outside. Shapes thinner than a pixel keep their coverage as a fainter colour.
    const float inset = std::min(kEdgeRamp, inradius * 0.9f);
    const float coverage = std::clamp(inradius / kEdgeRamp, 0.0f, 1.0f);
    // The outer colour keeps the same red, green and blue with zero alpha, so the fade does not
    // darken towards black.
    SDL_Color solidColour = sdlColor({c.r, c.g, c.b, c.a * coverage}), clear = sdlColor({c.r, c.g, c.b, 0});
    std::vector<SDL_Vertex> v;
    v.reserve(static_cast<std::size_t>(n) * 2);
    for (int i = 0; i < n; ++i) {
        // Corner i lies between edge i - 1 and edge i, so its direction is the average of those
        // two normals. If they cancel out, the normal of edge i is used alone.
        const Vector2 n0 = normal[(i + n - 1) % n], n1 = normal[i];
        Vector2 m = n0 + n1;
        const float ml = m.magnitude();
        m = ml > 1e-4f ? m / ml : n1;
        // Mitred so both edges move by the same distance; very sharp corners are capped.
        const float k = 1.0f / std::max(m.x * n1.x + m.y * n1.y, 0.25f);
        // At a right angle m.n1 is 0.707 and k is 1.414, so the corner moves 0.707 pixels and each
        // edge exactly 0.5. The floor of 0.25 limits k to 4. The inner vertex lands at index 2 * i
        // and the outer one at 2 * i + 1.
        v.push_back(vertex(p[i] - m * (inset * k), solidColour));
        v.push_back(vertex(p[i] + m * (kEdgeRamp * k), clear));
    }
    std::vector<int> idx;
    // The fan takes 3 * (n - 2) indices and the edge quads 6 * n; for a quad that is 6 + 24 = 30,
    // within the 36 reserved.
    idx.reserve(static_cast<std::size_t>(n) * 9);
    for (int i = 1; i + 1 < n; ++i) idx.insert(idx.end(), {0, 2 * i, 2 * (i + 1)});
    for (int i = 0; i < n; ++i) {
        const int a = 2 * i, b = 2 * ((i + 1) % n);
        idx.insert(idx.end(), {a, a + 1, b + 1, a, b + 1, b});
    }
    submit(v, idx);
}

// Edges are not smoothed here, unlike the shapes that go through fanPixels. Zero or negative sizes
// draw nothing.
void SdlDrawContext::fillRect(const Rect& r, Color c) {
    if (r.width <= 0 || r.height <= 0 || c.a <= 0 || clippedAway()) return;
    Rect p = toPixels(r);
    SDL_Color col = sdlColor(c);
    SDL_SetRenderDrawBlendMode(renderer_, col.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, col.r, col.g, col.b, col.a);
    SDL_FRect fr{p.x, p.y, p.width, p.height};
    SDL_RenderFillRectF(renderer_, &fr);
}

// Draws a shape by copying a texture of it, painting that texture when the cache asks for it. The
// first two geometry values must be the shape's x and y in pixels, and everything else that
// affects its look must follow or be part of the colour. `draw` gets the shift to subtract from
// its positions. False means nothing was drawn and the caller has to draw directly with a zero
// shift.
template <class Draw>
bool SdlDrawContext::drawFromCache(uint32_t kind, std::initializer_list<float> geometry, Color c, const Rect& bounds,
                                   Draw&& draw) {
    if (clippedAway()) return true;  // nothing of it shows
    // Whole-pixel edges with a pixel to spare, so the half-pixel fade fits inside the texture.
    const float left = std::floor(bounds.x) - 1, top = std::floor(bounds.y) - 1;
    const float right = std::ceil(bounds.x + bounds.width) + 1, bottom = std::ceil(bounds.y + bounds.height) + 1;
    // Written as a negation so that NaN bounds are refused as well as very large shapes.
    if (!(right - left < 4096 && bottom - top < 4096)) return false;
    ShapeCache::Key key;
    key.kind = kind;
    std::size_t i = 0;
    for (float g : geometry) key.values[i++] = g;
    // Positions count from the texture's corner, so a shape moved by whole pixels is the same.
    key.values[0] -= left;
    key.values[1] -= top;
    const SDL_Color col = sdlColor(c);
    key.colour = uint32_t(col.r) | uint32_t(col.g) << 8 | uint32_t(col.b) << 16 | uint32_t(col.a) << 24;
    key.width = static_cast<int>(right - left);
    key.height = static_cast<int>(bottom - top);
    const uint64_t paintsBefore = shapes_.paints();
    SDL_Texture* t = shapes_.get(key, [&] {
        // Tells submit to ignore the clip and write colours unblended for as long as the shape is
        // being painted. It must be cleared before anything is drawn to the frame.
        paintingShape_ = true;
        draw(Vector2{left, top});
        paintingShape_ = false;
    });
    if (shapes_.paints() != paintsBefore) applyClip();  // the target changed and came back
    if (!t) return false;
    SDL_Rect to{static_cast<int>(left), static_cast<int>(top), key.width, key.height};
    // The destination has the texture's own size and whole-pixel corners, so the smoothed edges
    // are copied without resampling.
    SDL_RenderCopy(renderer_, t, nullptr, &to);
    return true;
}

void SdlDrawContext::fillRoundedRect(const Rect& r, float radius, Color c) {
    if (r.width <= 0 || r.height <= 0 || c.a <= 0) return;
    // The radius cannot pass half the shorter side: a 100 x 30 rectangle asked for radius 40 gets
    // 15 and ends in half circles.
    float rad = std::clamp(radius, 0.0f, std::min(r.width, r.height) * 0.5f) * scale_;
    if (rad < 0.5f) return fillRect(r, c);
    const Rect px = toPixels(r);
    auto draw = [&](Vector2 shift) {
        const Rect p{px.x - shift.x, px.y - shift.y, px.width, px.height};
        // A quarter of a full circle's segments for each corner, and circleSegments returns at
        // least 8, so this is 2 or more.
        int seg = std::max(2, circleSegments(rad) / 4);
        std::vector<Vector2> outline;
        // The four arcs run clockwise from the top right; the straight sides come from joining the
        // end of one arc to the start of the next.
        arc(outline, {p.x + p.width - rad, p.y + rad}, rad, -kPi / 2, 0, seg);
        arc(outline, {p.x + p.width - rad, p.y + p.height - rad}, rad, 0, kPi / 2, seg);
        arc(outline, {p.x + rad, p.y + p.height - rad}, rad, kPi / 2, kPi, seg);
        arc(outline, {p.x + rad, p.y + rad}, rad, kPi, 1.5f * kPi, seg);
        fanPixels(outline, c);
    };
    if (!drawFromCache(1, {px.x, px.y, px.width, px.height, rad}, c, px, draw)) draw({0, 0});
}

void SdlDrawContext::fillCircle(Vector2 center, float radius, Color c) {
    if (radius <= 0 || c.a <= 0) return;
    const float rad = radius * scale_;
    const Vector2 pc = toPixels(center);
    auto draw = [&](Vector2 shift) {
        int n = circleSegments(rad + kEdgeRamp);
        std::vector<Vector2> outline;
        arc(outline, pc - shift, rad, 0, 2 * kPi, n);
        outline.pop_back();  // the closing point repeats the first
        fanPixels(outline, c);
    };
    // Takes in the outer half of the edge fade, which lies beyond the nominal radius.
    const float reach = rad + kEdgeRamp;
    if (!drawFromCache(2, {pc.x, pc.y, rad}, c, {pc.x - reach, pc.y - reach, 2 * reach, 2 * reach}, draw)) draw({0, 0});
}

void SdlDrawContext::ring(Vector2 center, float radius, float thickness, Color c) {
    if (radius <= 0 || thickness <= 0 || c.a <= 0) return;
    // A band as wide as the radius leaves no hole, so it is a plain disc.
    if (thickness >= radius) return fillCircle(center, radius, c);
    const float half = thickness * scale_ * 0.5f, mid = radius * scale_ - half;
    // Four circles: clear, full, full, clear; a band thinner than a pixel is a fainter one.
    const float band = std::max(half - kEdgeRamp, 0.0f);
    // Radius 20 and thickness 4 at scale 1 give half 2 and mid 18, so the circles are 20.5, 19.5,
    // 16.5 and 15.5. The innermost is held at zero so that it cannot turn inside out.
    const float radii[4] = {mid + half + kEdgeRamp, mid + band, mid - band, std::max(mid - half - kEdgeRamp, 0.0f)};
    // A band 0.5 pixels thick has half 0.25 and is drawn at half its alpha.
    const Color full{c.r, c.g, c.b, c.a * std::min(1.0f, half / kEdgeRamp)};
    const SDL_Color colours[4] = {sdlColor({c.r, c.g, c.b, 0}), sdlColor(full), sdlColor(full), sdlColor({c.r, c.g, c.b, 0})};
    const int n = circleSegments(radii[0]);
    const Vector2 centre = toPixels(center);
    auto draw = [&](Vector2 shift) {
        const Vector2 pc = centre - shift;
        std::vector<SDL_Vertex> v;
        v.reserve(static_cast<std::size_t>(n) * 4);
        for (int i = 0; i < n; ++i) {
            float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(n);
            Vector2 d{std::cos(a), std::sin(a)};
            for (int k = 0; k < 4; ++k) v.push_back(vertex(pc + d * radii[k], colours[k]));
        }
        std::vector<int> idx;
        idx.reserve(static_cast<std::size_t>(n) * 18);
        // Joins each spoke of four vertices to the next by three quads, which is 18 indices a
        // step. The modulo closes the ring without repeating vertices.
        for (int i = 0; i < n; ++i) {
            const int a = 4 * i, b = 4 * ((i + 1) % n);
            for (int k = 0; k < 3; ++k) idx.insert(idx.end(), {a + k, b + k, b + k + 1, a + k, b + k + 1, a + k + 1});
        }
        submit(v, idx);
    };
    const float reach = radii[0];
    if (!drawFromCache(3, {centre.x, centre.y, radius * scale_, thickness * scale_}, c,
                       {centre.x - reach, centre.y - reach, 2 * reach, 2 * reach}, draw))
        draw({0, 0});
}

// Builds a rectangle around the segment with square ends exactly at `a` and `b`. Points that
// coincide have no direction, so nothing is drawn, not even a dot.
void SdlDrawContext::line(Vector2 a, Vector2 b, float thickness, Color c) {
    if (thickness <= 0 || c.a <= 0) return;
    Vector2 pa = toPixels(a), pb = toPixels(b);
    Vector2 d = pb - pa;
    float len = d.magnitude();
    if (len < 1e-4f) return;
    Vector2 n = Vector2{-d.y, d.x} * (thickness * scale_ * 0.5f / len);
    fanPixels({pa + n, pb + n, pb - n, pa - n}, c);
}

void SdlDrawContext::arrow(Vector2 tail, Vector2 tip, float shaftWidth, float headWidth, Color c) {
    if (c.a <= 0) return;
    Vector2 pt = toPixels(tail), pp = toPixels(tip);
    Vector2 d = pp - pt;
    float len = d.magnitude();
    if (len < 1e-4f) return;
    Vector2 u = d / len, n{-u.y, u.x};
    // The head is cut to the arrow's length but keeps its width. With a 20 pixel head and 12
    // pixels between tail and tip, it is 12 long and 20 wide, starts at the tail and leaves no
    // shaft.
    float head = std::min(std::max(0.0f, headWidth) * scale_, len);
    float halfHead = std::max(0.0f, headWidth) * scale_ * 0.5f;
    float halfShaft = std::max(0.0f, shaftWidth) * scale_ * 0.5f;
    Vector2 base = pp - u * head;
    // The shaft stops a ramp short of the head, so a see-through arrow shows no seam.
    if (halfShaft > 0 && len - head > 1e-4f) {
        Vector2 end = halfHead > 0 && head > 0 ? base + u * kEdgeRamp : base;
        fanPixels({pt + n * halfShaft, end + n * halfShaft, end - n * halfShaft, pt - n * halfShaft}, c);
    }
    if (halfHead > 0 && head > 0) fanPixels({base + n * halfHead, pp, base - n * halfHead}, c);
}

void SdlDrawContext::fillConvexPolygon(std::span<const Vector2> points, Color c) {
    if (points.size() < 3 || c.a <= 0) return;
    std::vector<Vector2> px;
    px.reserve(points.size());
    for (auto& p : points) px.push_back(toPixels(p));
    fanPixels(px, c);
}

// Takes one of three routes. A one-pixel texture becomes a solid fill, an unrotated picture
// becomes a copy, using a stretched version when one can be had, and a rotated picture becomes two
// textured triangles. Negative widths and heights mirror the picture.
void SdlDrawContext::texture(const Texture& tex, const Rect& dst, Color tint, float rotationDeg, Vector2 pivot,
                             const Rect& source, bool flipX) {
    if (dst.width == 0 || dst.height == 0 || tint.a <= 0 || clippedAway()) return;
    // A one-pixel picture is a solid colour: fill it rather than stretch it, which the software
    // renderer does pixel by pixel.
    if (tex.width() == 1 && tex.height() == 1) {
        Color p = tex.GetPixel(0, 0);
        Color c{p.r * tint.r, p.g * tint.g, p.b * tint.b, p.a * tint.a};
        Rect r = dst;
        if (r.width < 0) { r.x += r.width; r.width = -r.width; }
        if (r.height < 0) { r.y += r.height; r.height = -r.height; }
        if (std::fabs(rotationDeg) < 1e-3f) {
            fillRect(r, c);
            return;
        }
        // The pivot is found from dst as given, not from the normalised r, so a mirrored rectangle
        // still turns about the same point.
        Vector2 piv{dst.x + pivot.x * dst.width, dst.y + pivot.y * dst.height};
        float sn = std::sin(rotationDeg * kDeg2Rad), cs = std::cos(rotationDeg * kDeg2Rad);
        auto turned = [&](float x, float y) {
            float dx = x - piv.x, dy = y - piv.y;
            return Vector2{piv.x + dx * cs - dy * sn, piv.y + dx * sn + dy * cs};
        };
        // Corners are turned in canvas units; fillConvexPolygon converts them to pixels.
        const Vector2 corners[4] = {turned(r.x, r.y), turned(r.x + r.width, r.y),
                                    turned(r.x + r.width, r.y + r.height), turned(r.x, r.y + r.height)};
        fillConvexPolygon(corners, c);
        return;
    }
    SDL_Color col = sdlColor(tint);
    // Unrotated pictures go through the renderer's blitters: the software renderer draws them
    // many times faster than textured triangles, and skips blending for opaque pictures.
    if (std::fabs(rotationDeg) < 1e-3f) {
        Rect px = toPixels(dst);
        SDL_FRect to{px.x, px.y, px.width, px.height};
        bool flipY = to.h < 0;
        // A negative width and flipX cancel out, because each mirrors once. The rectangle itself
        // is made positive before it is used for copying.
        if (to.w < 0) { to.x += to.w; to.w = -to.w; flipX = !flipX; }
        if (flipY) { to.y += to.h; to.h = -to.h; }
        // Source fractions become whole texels: x 0.25 of a 128 wide texture starts at texel 32.
        SDL_Rect from{static_cast<int>(std::lround(source.x * tex.width())),
                      static_cast<int>(std::lround(source.y * tex.height())),
                      static_cast<int>(std::lround(source.width * tex.width())),
                      static_cast<int>(std::lround(source.height * tex.height()))};
        const int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
        // The software renderer draws at the whole pixels it truncates the rectangle to.
        const int drawnW = static_cast<int>(to.w), drawnH = static_cast<int>(to.h);
        // A stretched copy is only considered for a full-alpha tint, a real change of size and a
        // large enough result. The recipe stands for the picture in the key, so a texture without
        // one cannot be looked up.
        const bool stretchable = stretches_.enabled() && col.a == 255 && (drawnW != from.w || drawnH != from.h) &&
                                 drawnW * drawnH >= StretchCache::kMinimumArea && !tex.recipe().empty();
        StretchCache::Key key;
        if (stretchable) {
            key = {tex.recipe(), from.x, from.y, from.w, from.h, drawnW, drawnH,
                   uint32_t(col.r) | uint32_t(col.g) << 8 | uint32_t(col.b) << 16, flip};
            // Looked up before textures_.get, so a hit does not ask for the full-size texture.
            // Tint and flip are part of the key, hence no modulation or flip is set here.
            if (SDL_Texture* copy = stretches_.find(key)) {
                SDL_RenderCopyF(renderer_, copy, nullptr, &to);
                return;
            }
        }
        SDL_Texture* t = textures_.get(tex);
        if (!t) return;
        const bool opaque = col.a == 255 && textures_.opaque(tex);
        if (stretchable && opaque) {
            const uint64_t before = stretches_.stretches();
            // May give nothing, in which case the picture is drawn by the ordinary stretching copy
            // below.
            SDL_Texture* copy = stretches_.offer(key, t);
            if (stretches_.stretches() != before) applyClip();  // the target changed and came back
            if (copy) {
                SDL_RenderCopyF(renderer_, copy, nullptr, &to);
                return;
            }
        }
        // Modulation and blend mode stay on a texture, which other draws share, so they are set
        // before each use.
        SDL_SetTextureColorMod(t, col.r, col.g, col.b);
        SDL_SetTextureAlphaMod(t, col.a);
        SDL_SetTextureBlendMode(t, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        if (flip) SDL_RenderCopyExF(renderer_, t, &from, &to, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
        else SDL_RenderCopyF(renderer_, t, &from, &to);
        return;
    }
    SDL_Texture* t = textures_.get(tex);
    if (!t) return;
    // The tint travels in the vertex colours on this route, so the texture's own modulation goes
    // back to neutral.
    SDL_SetTextureColorMod(t, 255, 255, 255);
    SDL_SetTextureAlphaMod(t, 255);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    Vector2 piv{dst.x + pivot.x * dst.width, dst.y + pivot.y * dst.height};
    float s = std::sin(rotationDeg * kDeg2Rad), co = std::cos(rotationDeg * kDeg2Rad);
    // Clockwise on a y-down canvas.
    auto place = [&](float x, float y) {
        float dx = x - piv.x, dy = y - piv.y;
        return toPixels(Vector2{piv.x + dx * co - dy * s, piv.y + dx * s + dy * co});
    };
    float u0 = source.x, u1 = source.x + source.width, v0 = source.y, v1 = source.y + source.height;
    // Mirrors by swapping texture coordinates, leaving the corners in place. Negative sizes need
    // no handling here, since the corners themselves change sides.
    if (flipX) std::swap(u0, u1);
    SDL_Vertex v[4] = {
        vertex(place(dst.x, dst.y), col, {u0, v0}),
        vertex(place(dst.x + dst.width, dst.y), col, {u1, v0}),
        vertex(place(dst.x + dst.width, dst.y + dst.height), col, {u1, v1}),
        vertex(place(dst.x, dst.y + dst.height), col, {u0, v1}),
    };
    static const int idx[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer_, t, v, 4, idx, 6);
}

// Lays the text out at output scale, so glyphs are made at the size they are shown. The colour is
// applied by modulation, so one line texture can be drawn in different colours.
void SdlDrawContext::text(std::string_view utf8, const Rect& box, const TextStyle& style) {
    if (utf8.empty() || style.color.a <= 0 || clippedAway()) return;
    auto block = TextLayout::layout(utf8, box.width, style, scale_);
    Rect boxPx = toPixels(box);
    SDL_Color col = sdlColor(style.color);
    for (std::size_t i = 0; i < block->lines.size(); ++i) {
        const TextTextureCache::Line* l = text_.get(*block, block->lines[i]);
        if (!l) continue;
        Vector2 o = TextLayout::lineOrigin(*block, i, boxPx, style.align);
        SDL_SetTextureColorMod(l->texture, col.r, col.g, col.b);
        SDL_SetTextureAlphaMod(l->texture, col.a);
        // Whole-pixel position and the texture's own size, so glyphs are copied without
        // resampling.
        SDL_Rect r{static_cast<int>(o.x), static_cast<int>(o.y), l->width, l->height};
        SDL_RenderCopy(renderer_, l->texture, nullptr, &r);
    }
}

Vector2 SdlDrawContext::measureText(std::string_view utf8, float maxWidth, const TextStyle& style) {
    return TextLayout::layout(utf8, maxWidth, style, scale_)->size();
}

// Replaces the prefix-measuring default with the positions from the layout, which also know
// characters that read right to left. With wrapping off, lines end only at newlines.
std::vector<CharSpan> SdlDrawContext::characterSpans(std::string_view utf8, const TextStyle& style) {
    TextStyle s = style;
    s.wrap = false;
    auto block = TextLayout::layout(utf8, 0, s, scale_);
    std::vector<CharSpan> out;
    // Newlines start new lines; spans stay per code point of the whole text.
    for (auto& line : block->lines) {
        auto spans = TextLayout::characterSpans(*block, line);
        // Layout positions are in pixels; callers expect canvas units.
        for (auto& sp : spans) out.push_back({sp.left / scale_, sp.right / scale_, sp.rightToLeft});
        // The newline gets an empty span of its own, so indices keep matching the text: "ab\ncd"
        // yields 2 + 1 + 2 = 5 spans. Positions on the following line count from that line's own
        // start.
        if (&line != &block->lines.back()) out.push_back(out.empty() ? CharSpan{} : CharSpan{out.back().right, out.back().right, false});
    }
    return out;
}

// Stores the intersection with the clip below it, so the top entry alone describes what is
// visible. Edges are rounded, not sizes, so neighbouring clips share a border: x 10.4 with width
// 20.2 ends at 30.6 and covers pixels 10 to 31.
void SdlDrawContext::pushClip(const Rect& r) {
    Rect p = toPixels(r);
    int x0 = static_cast<int>(std::lround(p.x)), y0 = static_cast<int>(std::lround(p.y));
    int x1 = static_cast<int>(std::lround(p.x + std::max(0.0f, p.width)));
    int y1 = static_cast<int>(std::lround(p.y + std::max(0.0f, p.height)));
    // Only the first clip needs this cut; deeper ones inherit it through their parent.
    if (clips_.empty() && pixelClipped_) {
        x0 = std::max(x0, pixelClip_.x);
        y0 = std::max(y0, pixelClip_.y);
        x1 = std::min(x1, pixelClip_.x + pixelClip_.w);
        y1 = std::min(y1, pixelClip_.y + pixelClip_.h);
    }
    if (!clips_.empty()) {
        const ClipRect& top = clips_.back();
        x0 = std::max(x0, top.x);
        y0 = std::max(y0, top.y);
        x1 = std::min(x1, top.x + top.w);
        y1 = std::min(y1, top.y + top.h);
    }
    // Clips that do not overlap give a zero size, never a negative one. The entry is still pushed,
    // so that the matching popClip stays balanced.
    clips_.push_back({x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)});
    applyClip();
}

void SdlDrawContext::popClip() {
    if (clips_.empty()) {
        log::error("popClip without a matching pushClip");
        return;
    }
    clips_.pop_back();
    applyClip();
}

// Only shortens the stack. A depth at or above the current one changes nothing, so clips popped
// too often are not brought back.
void SdlDrawContext::restoreClipDepth(std::size_t depth) {
    if (clips_.size() <= depth) return;
    clips_.resize(depth);
    applyClip();
}

void SdlDrawContext::applyClip() {
    // SDL treats an empty clip rectangle as "no clipping"; an empty clip is handled by
    // skipping draws instead (clippedAway).
    if (clips_.empty() && pixelClipped_) {
        // The size is kept at one pixel or more, since a zero size would switch clipping off.
        SDL_Rect r{pixelClip_.x, pixelClip_.y, std::max(pixelClip_.w, 1), std::max(pixelClip_.h, 1)};
        SDL_RenderSetClipRect(renderer_, &r);
        return;
    }
    // An empty top clip leaves SDL unclipped, so a new drawing method must test clippedAway itself
    // or go through submit, which does.
    if (clips_.empty() || clippedAway()) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    const ClipRect& c = clips_.back();
    SDL_Rect r{c.x, c.y, c.w, c.h};
    SDL_RenderSetClipRect(renderer_, &r);
}

}  // namespace pf

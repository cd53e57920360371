#include "platform/render/draw_commands.h"

#include <SDL.h>

#include <cmath>
#include <cstring>

#include "platform/render/sdl_draw_context.h"
#include "platform/render/texture.h"
#include "platform/render/texture_cache.h"

namespace pf {
namespace {

bool sameBits(const void* a, const void* b, std::size_t n) { return std::memcmp(a, b, n) == 0; }

bool sameStyle(const TextStyle& a, const TextStyle& b) {
    return sameBits(&a.fontSize, &b.fontSize, sizeof a.fontSize) && sameBits(&a.color, &b.color, sizeof a.color) &&
           a.align == b.align && a.bold == b.bold && a.wrap == b.wrap && a.rightToLeft == b.rightToLeft;
}

Uint8 byteOf(float v) { return static_cast<Uint8>(std::lround(Clamp01(v) * 255.0f)); }

}  // namespace

bool DrawCommand::sameAs(const DrawCommand& o) const {
    if (kind != o.kind || flipX != o.flipX || depth != o.depth) return false;
    if (!sameBits(f, o.f, sizeof f) || !sameBits(&color, &o.color, sizeof color)) return false;
    switch (kind) {
        case Kind::Texture:
            return textureSerial == o.textureSerial && textureVersion == o.textureVersion &&
                   textureFingerprint == o.textureFingerprint;
        case Kind::Text: return text == o.text && sameStyle(style, o.style);
        case Kind::Polygon:
            return points.size() == o.points.size() &&
                   (points.empty() || sameBits(points.data(), o.points.data(), points.size() * sizeof(Vector2)));
        default: return true;
    }
}

std::size_t commonPrefix(const std::vector<DrawCommand>& a, const std::vector<DrawCommand>& b, std::size_t limit) {
    const std::size_t n = std::min({a.size(), b.size(), limit});
    std::size_t i = 0;
    while (i < n && a[i].sameAs(b[i])) ++i;
    return i;
}

DrawCommand& RecordingDrawContext::add(DrawCommand::Kind kind, Color c) {
    DrawCommand& cmd = commands_.emplace_back();
    cmd.kind = kind;
    cmd.color = c;
    return cmd;
}

void RecordingDrawContext::background(const Rect& vp, bool filled, Color colour) {
    DrawCommand& c = add(DrawCommand::Kind::Background, colour);
    c.f[0] = vp.x, c.f[1] = vp.y, c.f[2] = vp.width, c.f[3] = vp.height;
    c.flipX = filled;
}

void RecordingDrawContext::fillRect(const Rect& r, Color col) {
    DrawCommand& c = add(DrawCommand::Kind::FillRect, col);
    c.f[0] = r.x, c.f[1] = r.y, c.f[2] = r.width, c.f[3] = r.height;
}

void RecordingDrawContext::fillRoundedRect(const Rect& r, float radius, Color col) {
    DrawCommand& c = add(DrawCommand::Kind::RoundedRect, col);
    c.f[0] = r.x, c.f[1] = r.y, c.f[2] = r.width, c.f[3] = r.height, c.f[4] = radius;
}

void RecordingDrawContext::fillCircle(Vector2 center, float radius, Color col) {
    DrawCommand& c = add(DrawCommand::Kind::Circle, col);
    c.f[0] = center.x, c.f[1] = center.y, c.f[2] = radius;
}

void RecordingDrawContext::ring(Vector2 center, float radius, float thickness, Color col) {
    DrawCommand& c = add(DrawCommand::Kind::Ring, col);
    c.f[0] = center.x, c.f[1] = center.y, c.f[2] = radius, c.f[3] = thickness;
}

void RecordingDrawContext::line(Vector2 a, Vector2 b, float thickness, Color col) {
    DrawCommand& c = add(DrawCommand::Kind::Line, col);
    c.f[0] = a.x, c.f[1] = a.y, c.f[2] = b.x, c.f[3] = b.y, c.f[4] = thickness;
}

void RecordingDrawContext::arrow(Vector2 tail, Vector2 tip, float shaftWidth, float headWidth, Color col) {
    DrawCommand& c = add(DrawCommand::Kind::Arrow, col);
    c.f[0] = tail.x, c.f[1] = tail.y, c.f[2] = tip.x, c.f[3] = tip.y, c.f[4] = shaftWidth, c.f[5] = headWidth;
}

void RecordingDrawContext::fillConvexPolygon(std::span<const Vector2> points, Color col) {
    DrawCommand& c = add(DrawCommand::Kind::Polygon, col);
    c.points.assign(points.begin(), points.end());
}

void RecordingDrawContext::texture(const pf::Texture& tex, const Rect& dst, Color tint, float rotationDeg,
                                   Vector2 pivot, const Rect& source, bool flipX) {
    DrawCommand& c = add(DrawCommand::Kind::Texture, tint);
    c.f[0] = dst.x, c.f[1] = dst.y, c.f[2] = dst.width, c.f[3] = dst.height, c.f[4] = rotationDeg;
    c.f[5] = pivot.x, c.f[6] = pivot.y;
    c.f[7] = source.x, c.f[8] = source.y, c.f[9] = source.width, c.f[10] = source.height;
    c.flipX = flipX;
    c.texture = &tex;
    c.textureSerial = tex.serial();
    c.textureVersion = tex.version();
    c.textureFingerprint = TextureCache::fingerprint(tex);
}

void RecordingDrawContext::text(std::string_view utf8, const Rect& box, const TextStyle& style) {
    DrawCommand& c = add(DrawCommand::Kind::Text, style.color);
    c.f[0] = box.x, c.f[1] = box.y, c.f[2] = box.width, c.f[3] = box.height;
    c.text.assign(utf8);
    c.style = style;
}

Vector2 RecordingDrawContext::measureText(std::string_view utf8, float maxWidth, const TextStyle& style) {
    return measure_.measureText(utf8, maxWidth, style);
}

std::vector<CharSpan> RecordingDrawContext::characterSpans(std::string_view utf8, const TextStyle& style) {
    return measure_.characterSpans(utf8, style);
}

void RecordingDrawContext::pushClip(const Rect& r) {
    DrawCommand& c = add(DrawCommand::Kind::PushClip, {});
    c.f[0] = r.x, c.f[1] = r.y, c.f[2] = r.width, c.f[3] = r.height;
    ++depth_;
}

void RecordingDrawContext::popClip() {
    add(DrawCommand::Kind::PopClip, {});
    if (depth_ > 0) --depth_;
}

void RecordingDrawContext::restoreClipDepth(std::size_t depth) {
    if (depth_ <= depth) return;
    add(DrawCommand::Kind::RestoreClipDepth, {}).depth = depth;
    depth_ = depth;
}

void replay(const DrawCommand& c, SdlDrawContext& ctx) {
    using K = DrawCommand::Kind;
    const float* f = c.f;
    switch (c.kind) {
        case K::Background: {
            SDL_Renderer* sdl = ctx.sdlRenderer();
            SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
            SDL_RenderClear(sdl);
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
            ctx.texture(*c.texture, {f[0], f[1], f[2], f[3]}, c.color, f[4], {f[5], f[6]}, {f[7], f[8], f[9], f[10]},
                        c.flipX);
            break;
        case K::Text: ctx.text(c.text, {f[0], f[1], f[2], f[3]}, c.style); break;
        case K::PushClip: ctx.pushClip({f[0], f[1], f[2], f[3]}); break;
        case K::PopClip: ctx.popClip(); break;
        case K::RestoreClipDepth: ctx.restoreClipDepth(c.depth); break;
    }
}

}  // namespace pf

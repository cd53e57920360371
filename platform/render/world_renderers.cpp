/*
 * Turns the world-space fields of sprites, shapes and text into canvas-space calls on a
 * DrawContext. Each draw asks WorldCanvas for the camera and its canvas units per world unit,
 * multiplies lengths by the object's scale and that factor, and maps positions through the camera.
 * A factor of 0 means there is no usable camera and ends the draw early. The pinned camera is
 * state shared by all the draws; while nothing is pinned, each lookup goes to Camera::main().
 */
#include "platform/render/world_renderers.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/camera/camera.h"
#include "platform/camera/screen.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/render/texture.h"

namespace pf {
namespace {

constexpr float kPi = 3.14159265358979323846f;

// Not owned. gPinned is separate from the pointer so that a null camera can be pinned too, and
// camera() then returns null without looking up the main one.
Camera* gFrameCamera = nullptr;
bool gPinned = false;

// The absolute values keep a mirrored object from giving negative lengths: a scale of (-2, 1)
// gives 2.
float maxScale(const Vector3& s) { return std::max(std::abs(s.x), std::abs(s.y)); }

// Rotates about the origin, clockwise on the y-down canvas.
Vector2 turn(Vector2 p, float sinA, float cosA) { return {p.x * cosA - p.y * sinA, p.x * sinA + p.y * cosA}; }

}  // namespace

Camera* WorldCanvas::camera() { return gPinned ? gFrameCamera : Camera::main(); }

float WorldCanvas::unitsToCanvas(const Camera* camera) {
    // The negated comparison also turns away a NaN height, which a plain `<= 0` would let through.
    if (!camera || !(camera->viewHeight() > 0)) return 0;
    return Screen::kReferenceHeight / camera->viewHeight();
}

void WorldCanvas::pinFrameCamera(Camera* camera, bool pinned) {
    gFrameCamera = camera;
    gPinned = pinned;
}

void SpriteRenderer::draw(DrawContext& ctx) {
    Camera* cam = WorldCanvas::camera();
    float unit = WorldCanvas::unitsToCanvas(cam);
    // A null camera gives a unit of 0, so this test also guards the uses of cam below.
    if (!texture || unit <= 0) return;
    const Transform& t = transform();
    Vector3 scale = t.lossyScale();
    float w = size.x * std::abs(scale.x) * unit, h = size.y * std::abs(scale.y) * unit;
    if (w <= 0 || h <= 0) return;
    Vector2 c = cam->WorldToCanvasPoint(t.position());
    // The pivot is stored y up but the canvas runs y down: bottom-left (0,0) becomes (0,1), which
    // puts the top of dst a full height above c.
    Vector2 piv{pivot.x, 1 - pivot.y};
    Rect dst{c.x - piv.x * w, c.y - piv.y * h, w, h};
    Rect src = source;
    // Mirrors vertically by starting at the far edge with a negative height: {0, 0, 1, 1} becomes
    // {0, 1, 1, -1}.
    if (scale.y < 0) src = {source.x, source.y + source.height, source.width, -source.height};
    // The inequality acts as an exclusive or, so flipX on an object with a negative x scale
    // cancels out.
    ctx.texture(*texture, dst, color, -t.eulerAngles().z, piv, src, flipX != (scale.x < 0));
}

void ShapeRenderer::draw(DrawContext& ctx) {
    Camera* cam = WorldCanvas::camera();
    float unit = WorldCanvas::unitsToCanvas(cam);
    if (unit <= 0 || color.a <= 0) return;
    const Transform& t = transform();
    float k = maxScale(t.lossyScale()) * unit;
    Vector2 c = cam->WorldToCanvasPoint(t.position());
    auto local = [&](Vector2 p) { return cam->WorldToCanvasPoint(t.TransformPoint({p.x, p.y, 0})); };

    switch (kind) {
        case ShapeKind::Disc: ctx.fillCircle(c, radius * k, color); break;
        case ShapeKind::Ring: ctx.ring(c, radius * k, thickness * k, color); break;
        case ShapeKind::Line: ctx.line(local(from), local(to), thickness * k, color); break;
        case ShapeKind::Arrow: ctx.arrow(local(from), local(to), thickness * k, headWidth * k, color); break;
        case ShapeKind::RoundedRect: {
            Vector3 s = t.lossyScale();
            float hw = size.x * std::abs(s.x) * unit * 0.5f, hh = size.y * std::abs(s.y) * unit * 0.5f;
            if (hw <= 0 || hh <= 0) break;
            // Half extents of 40 and 10 limit a radius of 15 to 10. The check above keeps the
            // upper bound positive, as clamp needs.
            float r = std::clamp(cornerRadius * k, 0.0f, std::min(hw, hh));
            float deg = -t.eulerAngles().z;
            // remainder folds whole turns away, so 360 degrees also takes the direct call instead
            // of building a polygon.
            if (std::abs(std::remainder(deg, 360.0f)) < 1e-3f) {
                ctx.fillRoundedRect({c.x - hw, c.y - hh, 2 * hw, 2 * hh}, r, color);
                break;
            }
            std::vector<Vector2> pts;
            if (r <= 0) {
                pts = {{hw, -hh}, {hw, hh}, {-hw, hh}, {-hw, -hh}};
            } else {
                // Corner arcs fine enough for a canvas shown at twice its size.
                int seg = std::clamp(static_cast<int>(std::ceil(r * 0.5f)), 2, 32);
                // Top right, bottom right, bottom left, top left: the same order as the quarter
                // arcs below, which start at -90 degrees, so the points trace one convex outline.
                const Vector2 centres[4] = {{hw - r, -hh + r}, {hw - r, hh - r}, {-hw + r, hh - r}, {-hw + r, -hh + r}};
                for (int q = 0; q < 4; ++q)
                    for (int i = 0; i <= seg; ++i) {
                        float a = -kPi / 2 + q * kPi / 2 + (kPi / 2) * static_cast<float>(i) / static_cast<float>(seg);
                        pts.push_back(centres[q] + Vector2{r * std::cos(a), r * std::sin(a)});
                    }
            }
            float sn = std::sin(deg * kDeg2Rad), cs = std::cos(deg * kDeg2Rad);
            // The points are still relative to the centre, so they are turned before c is added;
            // otherwise the rectangle would swing about the canvas origin.
            for (auto& p : pts) p = c + turn(p, sn, cs);
            ctx.fillConvexPolygon(pts, color);
            break;
        }
    }
}

void WorldText::draw(DrawContext& ctx) {
    Camera* cam = WorldCanvas::camera();
    float unit = WorldCanvas::unitsToCanvas(cam);
    if (text.empty() || unit <= 0 || color.a <= 0) return;
    const Transform& t = transform();
    Vector3 s = t.lossyScale();
    TextStyle style;
    style.fontSize = fontSize * std::abs(s.y) * unit;
    style.color = color;
    style.align = align;
    style.bold = bold;
    style.rightToLeft = rightToLeft;
    style.wrap = boxWidth > 0;
    if (style.fontSize <= 0) return;
    float maxWidth = boxWidth * std::abs(s.x) * unit;
    Vector2 measured = ctx.measureText(text, maxWidth, style);
    float w = boxWidth > 0 ? maxWidth : measured.x, h = measured.y;
    int a = static_cast<int>(align);
    // The remainder picks the column and the quotient the row, each counted in half extents: a
    // value of 4 gives 1 and 1, which centres the box on c.
    int hAnchor = a % 3, vAnchor = a / 3;
    Vector2 c = cam->WorldToCanvasPoint(t.position());
    ctx.text(text, {c.x - w * 0.5f * hAnchor, c.y - h * 0.5f * vAnchor, w, h}, style);
}

void WorldText::describe(nlohmann::json& out) const { out["text"] = text; }

}  // namespace pf

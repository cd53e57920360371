#pragma once
// A small anti-aliased painter for the match art: shapes given as signed distances (pixels,
// negative inside), filled with a colour function and composited over a texture. Text comes
// from the game's own text layout, so pictures use the same faces as the rest of the game.
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/noise_hash.h"
#include "platform/render/texture.h"

namespace match_content {

using pf::Color;
using pf::Vector2;

struct Box {
    float x0, y0, x1, y1;  // pixels, inclusive area to visit
};

// Signed distances in pixels (negative inside).
inline float sdCircle(Vector2 p, Vector2 c, float r) { return (p - c).magnitude() - r; }
inline float sdRoundedRect(Vector2 p, Vector2 centre, Vector2 half, float radius) {
    radius = std::min({radius, half.x, half.y});
    float qx = std::abs(p.x - centre.x) - half.x + radius, qy = std::abs(p.y - centre.y) - half.y + radius;
    float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - radius;
}
float sdSegment(Vector2 p, Vector2 a, Vector2 b, float halfWidth);
float sdPolygon(Vector2 p, const std::vector<Vector2>& pts);
// A five-pointed star, point up; `inner` is the inner radius as a fraction of the outer.
std::vector<Vector2> starPoints(Vector2 c, float r, float inner = 0.45f, float turnDeg = 0);
std::vector<Vector2> rotatedRect(Vector2 c, Vector2 half, float deg);

inline Color mixColor(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
inline Color withAlpha(Color c, float a) { return {c.r, c.g, c.b, a}; }
inline Color scaleRgb(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

using Shade = std::function<Color(float x, float y)>;
inline auto solid(Color c) {
    return [c](float, float) { return c; };
}
// Colour changing from c0 at p0 to c1 at p1 (clamped).
inline auto gradient(Vector2 p0, Color c0, Vector2 p1, Color c1) {
    Vector2 d = p1 - p0;
    float len2 = std::max(d.x * d.x + d.y * d.y, 1e-6f);
    return [=](float x, float y) {
        float t = std::clamp(((x - p0.x) * d.x + (y - p0.y) * d.y) / len2, 0.0f, 1.0f);
        return Color{c0.r + (c1.r - c0.r) * t, c0.g + (c1.g - c0.g) * t, c0.b + (c1.b - c0.b) * t, c0.a + (c1.a - c0.a) * t};
    };
}

// Alpha coverage of a block of text, one byte per pixel.
struct TextMask {
    int w = 0, h = 0;
    std::vector<uint8_t> a;
    float at(int x, int y) const { return x < 0 || y < 0 || x >= w || y >= h ? 0.0f : a[static_cast<std::size_t>(y) * w + x] / 255.0f; }
    // The mask grown by `radius` pixels, with the same size plus the margin on every side.
    TextMask grown(float radius) const;
    bool empty() const { return w == 0 || h == 0; }
};

// A label's masks, made where fonts may be used (the main thread) and drawn anywhere.
struct LabelMasks {
    TextMask fill, edge;
    float outlineWidth = 0;
    Vector2 shadowOffset;
};

class Painter {
public:
    explicit Painter(pf::Texture& target) : t_(target) {}
    int width() const { return t_.width(); }
    int height() const { return t_.height(); }

    // Coverage from a distance: 1 inside, 0 outside, `soft` pixels of ramp (1 is a crisp edge).
    // `lipschitz` bounds how fast `sd` changes per pixel (1 for true distances); it lets whole
    // 8x8 tiles be skipped or filled without asking `sd` for every pixel.
    template <class SD, class SH>
    void fill(Box box, SD&& sd, SH&& shade, float soft = 1.0f, float lipschitz = 1.0f) {
        soft = std::max(soft, 0.5f);
        int x0 = std::max(0, static_cast<int>(std::floor(box.x0 - soft))), x1 = std::min(width() - 1, static_cast<int>(std::ceil(box.x1 + soft)));
        int y0 = std::max(0, static_cast<int>(std::floor(box.y0 - soft))), y1 = std::min(height() - 1, static_cast<int>(std::ceil(box.y1 + soft)));
        constexpr int kTile = 8;
        const float reach = 0.7072f * kTile * lipschitz, edge = 0.5f * soft;
        for (int ty = y0; ty <= y1; ty += kTile)
            for (int tx = x0; tx <= x1; tx += kTile) {
                int ex = std::min(tx + kTile, x1 + 1), ey = std::min(ty + kTile, y1 + 1);
                float dc = sd(Vector2{tx + kTile * 0.5f, ty + kTile * 0.5f});
                if (dc - reach >= edge) continue;
                bool inside = dc + reach <= -edge;
                for (int y = ty; y < ey; ++y)
                    for (int x = tx; x < ex; ++x) {
                        Vector2 p{x + 0.5f, y + 0.5f};
                        float cov = inside ? 1.0f : std::clamp(0.5f - sd(p) / soft, 0.0f, 1.0f);
                        if (cov > 0) blend(x, y, shade(p.x, p.y), cov);
                    }
            }
    }
    template <class SD>
    void fill(Box box, SD&& sd, Color c, float soft = 1.0f, float lipschitz = 1.0f) {
        fill(box, std::forward<SD>(sd), [c](float, float) { return c; }, soft, lipschitz);
    }

    template <class SH>
    void circle(Vector2 c, float r, SH&& s, float soft = 1.0f) {
        fill({c.x - r, c.y - r, c.x + r, c.y + r}, [=](Vector2 p) { return sdCircle(p, c, r); }, std::forward<SH>(s), soft);
    }
    template <class SH>
    void roundedRect(Vector2 centre, Vector2 half, float radius, SH&& s, float soft = 1.0f) {
        fill({centre.x - half.x, centre.y - half.y, centre.x + half.x, centre.y + half.y},
             [=](Vector2 p) { return sdRoundedRect(p, centre, half, radius); }, std::forward<SH>(s), soft);
    }
    template <class SH>
    void polygon(const std::vector<Vector2>& pts, SH&& s, float soft = 1.0f) {
        if (pts.empty()) return;
        Box b{pts[0].x, pts[0].y, pts[0].x, pts[0].y};
        for (Vector2 p : pts) b = {std::min(b.x0, p.x), std::min(b.y0, p.y), std::max(b.x1, p.x), std::max(b.y1, p.y)};
        fill(b, [&pts](Vector2 p) { return sdPolygon(p, pts); }, std::forward<SH>(s), soft);
    }
    void segment(Vector2 a, Vector2 b, float width, Color c) {
        float h = width * 0.5f;
        fill({std::min(a.x, b.x) - h, std::min(a.y, b.y) - h, std::max(a.x, b.x) + h, std::max(a.y, b.y) + h},
             [=](Vector2 p) { return sdSegment(p, a, b, h); }, c);
    }
    template <class SH>
    void ring(Vector2 c, float r, float w, SH&& s) {
        fill({c.x - r, c.y - r, c.x + r, c.y + r}, [=](Vector2 p) { return std::abs(sdCircle(p, c, r - w * 0.5f)) - w * 0.5f; },
             std::forward<SH>(s));
    }

    // The text's mask at a pixel size (empty when fonts are missing). Uses the font library,
    // so only on the main thread.
    static TextMask textMask(const std::string& text, int pixelSize, bool bold = true);
    // Masks for bold lettering with an outline, shrunk to fit `maxWidth` pixels (main thread).
    static LabelMasks labelMasks(const std::string& text, int pixelSize, float maxWidth, float outlineWidth,
                                 Vector2 shadowOffset = {0, 0});
    // Stamps a mask centred on `centre`.
    void stamp(const TextMask& m, Vector2 centre, const Shade& s);
    // Draws prepared lettering: shadow, outline, then the fill.
    void label(const LabelMasks& m, Vector2 centre, const Shade& fillShade, Color outline, Color shadow = {0, 0, 0, 0});

    // Composites one pixel of straight-alpha colour over the target.
    void blend(int x, int y, Color c, float coverage) {
        if (x < 0 || y < 0 || x >= t_.width() || y >= t_.height()) return;
        float sa = std::clamp(c.a * coverage, 0.0f, 1.0f);
        if (sa <= 0) return;
        uint8_t* px = t_.data() + (static_cast<std::size_t>(y) * t_.width() + x) * 4;
        if (sa < 1) return blendOver(px, c, sa);
        // Opaque: nothing of the old pixel shows.
        px[0] = toByte(c.r);
        px[1] = toByte(c.g);
        px[2] = toByte(c.b);
        px[3] = 255;
    }

private:
    static uint8_t toByte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
    static void blendOver(uint8_t* px, Color c, float sa);

    pf::Texture& t_;
};

// Deterministic hash noise for scattering details.
inline float hash01(uint32_t x, uint32_t y, uint32_t seed) { return pf::noiseHash01(x, y, seed); }

}  // namespace match_content

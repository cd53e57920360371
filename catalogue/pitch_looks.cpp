#include "catalogue/pitch_looks.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/material.h"
#include "platform/render/texture.h"

namespace {

using pf::Color;
using pf::Vector2;


uint32_t hash2(uint32_t x, uint32_t y, uint32_t seed) {
    uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x85ebca6bu;
    h ^= h >> 16;
    return h;
}
float hash01(uint32_t x, uint32_t y, uint32_t seed) { return static_cast<float>(hash2(x, y, seed) & 0xffffu) / 65535.0f; }

Color mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
// Line coverage (and an optional soft glow around it) in pixel space, filled by the markings.
struct LineMask {
    int w, h;
    float sx, sy;       // pixels per world unit
    float halfWidth;    // of a line, pixels
    float glowRadius;   // pixels; 0: no glow
    std::vector<uint8_t> line, glow;

    LineMask(int width, int height, float glowUnits)
        : w(width), h(height), sx(width / kPitchWidth), sy(height / kPitchHeight) {
        // Thin previews still get a visible line.
        halfWidth = std::max(kLineWidth * 0.5f * sx, 0.8f);
        glowRadius = glowUnits * sx;
        line.assign(static_cast<std::size_t>(w) * h, 0);
        if (glowRadius > 0) glow.assign(line.size(), 0);
    }
    Vector2 px(Vector2 world) const { return {(world.x - kPitchMinX) * sx, (kPitchMaxY - world.y) * sy}; }

    // Visits the pixels within `reach` of a pixel-space box and hands each its distance.
    template <class Dist>
    void cover(float x0, float y0, float x1, float y1, float radius, Dist dist) {
        float reach = std::max(radius, glowRadius) + 1.5f;
        int ix0 = std::max(0, static_cast<int>(std::floor(x0 - reach))), ix1 = std::min(w - 1, static_cast<int>(std::ceil(x1 + reach)));
        int iy0 = std::max(0, static_cast<int>(std::floor(y0 - reach))), iy1 = std::min(h - 1, static_cast<int>(std::ceil(y1 + reach)));
        for (int y = iy0; y <= iy1; ++y)
            for (int x = ix0; x <= ix1; ++x) {
                float d = dist(x + 0.5f, y + 0.5f);
                if (d < 0) continue;
                std::size_t i = static_cast<std::size_t>(y) * w + x;
                float c = std::clamp(radius + 0.5f - d, 0.0f, 1.0f);
                line[i] = std::max(line[i], static_cast<uint8_t>(c * 255.0f));
                if (glowRadius > 0 && d < glowRadius) {
                    float g = 1.0f - d / glowRadius;
                    glow[i] = std::max(glow[i], static_cast<uint8_t>(g * g * 255.0f));
                }
            }
    }
    void segment(Vector2 a, Vector2 b) {
        Vector2 p = px(a), q = px(b), ab = q - p;
        float len2 = std::max(ab.x * ab.x + ab.y * ab.y, 1e-6f);
        cover(std::min(p.x, q.x), std::min(p.y, q.y), std::max(p.x, q.x), std::max(p.y, q.y), halfWidth,
              [&](float x, float y) {
                  float t = std::clamp(((x - p.x) * ab.x + (y - p.y) * ab.y) / len2, 0.0f, 1.0f);
                  float dx = x - (p.x + ab.x * t), dy = y - (p.y + ab.y * t);
                  return std::sqrt(dx * dx + dy * dy);
              });
    }
    // A circle line; `keep` > 0 limits it to the side of x = clipX that `keep` points to.
    void circle(Vector2 centre, float radius, float clipX = 0, int keep = 0) {
        Vector2 c = px(centre);
        float r = radius * sx, clip = px({clipX, 0}).x;
        cover(c.x - r, c.y - r, c.x + r, c.y + r, halfWidth, [&](float x, float y) {
            if (keep > 0 && x < clip) return -1.0f;
            if (keep < 0 && x > clip) return -1.0f;
            float dx = x - c.x, dy = y - c.y;
            return std::abs(std::sqrt(dx * dx + dy * dy) - r);
        });
    }
    void spot(Vector2 centre, float radius) {
        Vector2 c = px(centre);
        float r = std::max(radius * sx, 1.0f);
        cover(c.x, c.y, c.x, c.y, r, [&](float x, float y) { return std::sqrt((x - c.x) * (x - c.x) + (y - c.y) * (y - c.y)); });
    }
    // A rectangle outline given by two opposite corners in world units.
    void box(Vector2 a, Vector2 b) {
        segment({a.x, a.y}, {b.x, a.y});
        segment({b.x, a.y}, {b.x, b.y});
        segment({b.x, b.y}, {a.x, b.y});
        segment({a.x, b.y}, {a.x, a.y});
    }
};

void paintMarkings(LineMask& m) {
    // The outer lines sit just inside the picture so none of their width is cut off.
    float ix = m.halfWidth / m.sx, iy = m.halfWidth / m.sy;
    float x0 = kPitchMinX + ix, x1 = kPitchMaxX - ix, y0 = kPitchMinY + iy, y1 = kPitchMaxY - iy;
    m.box({x0, y0}, {x1, y1});
    m.segment({0, y0}, {0, y1});
    m.circle({0, kPitchCentreY}, kCentreCircleRadius);
    m.spot({0, kPitchCentreY}, 0.14f);
    for (int side : {-1, 1}) {
        float line = side * x1;
        float penalty = side * (kPitchMaxX - kPenaltyAreaDepth), goalArea = side * (kPitchMaxX - kGoalAreaDepth);
        m.segment({line, kGoalCentreY - kPenaltyAreaHalfWidth}, {penalty, kGoalCentreY - kPenaltyAreaHalfWidth});
        m.segment({penalty, kGoalCentreY - kPenaltyAreaHalfWidth}, {penalty, kGoalCentreY + kPenaltyAreaHalfWidth});
        m.segment({penalty, kGoalCentreY + kPenaltyAreaHalfWidth}, {line, kGoalCentreY + kPenaltyAreaHalfWidth});
        m.segment({line, kGoalCentreY - kGoalAreaHalfWidth}, {goalArea, kGoalCentreY - kGoalAreaHalfWidth});
        m.segment({goalArea, kGoalCentreY - kGoalAreaHalfWidth}, {goalArea, kGoalCentreY + kGoalAreaHalfWidth});
        m.segment({goalArea, kGoalCentreY + kGoalAreaHalfWidth}, {line, kGoalCentreY + kGoalAreaHalfWidth});
        Vector2 spot{side * (kPitchMaxX - kPenaltySpotDistance), kGoalCentreY};
        m.spot(spot, 0.13f);
        // The arc shows only outside the penalty area.
        m.circle(spot, kPenaltyArcRadius, penalty, -side);
        m.circle({side * kPitchMaxX, kPitchMinY}, kCornerArcRadius);
        m.circle({side * kPitchMaxX, kPitchMaxY}, kCornerArcRadius);
    }
}

// Smooth value noise on a world-space grid, so a preview shows the same patches as the picture.
struct Patches {
    int cols, rows;
    std::vector<float> v;
    Patches(int c, int r, uint32_t seed) : cols(c), rows(r), v(static_cast<std::size_t>(c + 1) * (r + 1)) {
        for (int y = 0; y <= r; ++y)
            for (int x = 0; x <= c; ++x) v[static_cast<std::size_t>(y) * (c + 1) + x] = hash01(x, y, seed) * 2 - 1;
    }
    // u, t in 0..1 across the pitch.
    float at(float u, float t) const {
        float fx = u * cols, fy = t * rows;
        int x = std::clamp(static_cast<int>(fx), 0, cols - 1), y = std::clamp(static_cast<int>(fy), 0, rows - 1);
        float ax = std::clamp(fx - x, 0.0f, 1.0f), ay = std::clamp(fy - y, 0.0f, 1.0f);
        ax = ax * ax * (3 - 2 * ax);
        ay = ay * ay * (3 - 2 * ay);
        auto g = [&](int i, int j) { return v[static_cast<std::size_t>(j) * (cols + 1) + i]; };
        float top = g(x, y) + (g(x + 1, y) - g(x, y)) * ax, bottom = g(x, y + 1) + (g(x + 1, y + 1) - g(x, y + 1)) * ax;
        return top + (bottom - top) * ay;
    }
};

// Per-pixel work is kept to table reads and a few multiplies, so all looks are made in a few
// milliseconds: smooth fields are sampled on a coarse grid and interpolated along each row.
class CoarseField {
public:
    CoarseField() = default;
    template <class F>
    CoarseField(int w, int h, F f) : w_(w), cw_((w + kStep - 1) / kStep + 1), ch_((h + kStep - 1) / kStep + 1) {
        grid_.resize(static_cast<std::size_t>(cw_) * ch_);
        for (int j = 0; j < ch_; ++j)
            for (int i = 0; i < cw_; ++i)
                grid_[static_cast<std::size_t>(j) * cw_ + i] = f(std::min(i * kStep, w - 1), std::min(j * kStep, h - 1));
    }
    // The field along pixel row y, into out[0 .. w).
    void row(int y, float* out) const {
        int j = std::min(y / kStep, ch_ - 2);
        float ay = static_cast<float>(y - j * kStep) / kStep;
        const float* g0 = &grid_[static_cast<std::size_t>(j) * cw_];
        const float* g1 = g0 + cw_;
        for (int i = 0; i + 1 < cw_; ++i) {
            float a = g0[i] + (g1[i] - g0[i]) * ay, b = g0[i + 1] + (g1[i + 1] - g0[i + 1]) * ay;
            float d = (b - a) / kStep;
            for (int x = i * kStep, end = std::min(w_, x + kStep); x < end; ++x, a += d) out[x] = a;
        }
    }

private:
    static constexpr int kStep = 8;
    int w_ = 0, cw_ = 0, ch_ = 0;
    std::vector<float> grid_;
};

// Fine grain noise, -0.5..0.5, tiled.
const std::vector<float>& grain() {
    static const std::vector<float> table = [] {
        std::vector<float> t(256 * 256);
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) t[y * 256 + x] = hash01(x, y, 11) - 0.5f;
        return t;
    }();
    return table;
}

// Per-column 0..1 weight of the light stripe, with a soft edge of about a pixel.
std::vector<float> stripeWeights(int w, int stripes, float softness) {
    std::vector<float> out(w);
    float per = static_cast<float>(w) / stripes;
    for (int x = 0; x < w; ++x) {
        float s = (x + 0.5f) / per;
        float f = s - std::floor(s);
        float edge = std::min(f, 1 - f) * per / std::max(softness, 0.5f);  // pixels to the nearest stripe edge
        float k = std::clamp(0.5f + edge, 0.0f, 1.0f);
        bool light = static_cast<int>(std::floor(s)) % 2 == 0;
        out[x] = light ? 0.5f + 0.5f * k : 0.5f - 0.5f * k;
    }
    return out;
}

enum class Look { Classic, Night, Arcade };

// Gaussian light pools over the pitch, in world units.
struct Pool {
    Vector2 at;
    float sigma, strength;
    float operator()(Vector2 world) const {
        Vector2 d = world - at;
        return strength * std::exp(-(d.x * d.x + d.y * d.y) / (2 * sigma * sigma));
    }
};

inline uint32_t pack(float r, float g, float b) {
    auto byte = [](float v) { return static_cast<uint32_t>(static_cast<int>(std::min(std::max(v, 0.0f), 1.0f) * 255.0f + 0.5f)); };
    return byte(r) | byte(g) << 8 | byte(b) << 16 | 0xff000000u;
}

// Everything a look needs, prepared once; rows() then fills any band of rows and may run on
// several threads at once.
class LookPainter {
public:
    LookPainter(Look look, int w, int h)
        : look_(look), w_(w), h_(h), sx_(w / kPitchWidth), sy_(h / kPitchHeight),
          mask_(w, h, look == Look::Arcade ? 0.32f : 0.0f) {
        paintMarkings(mask_);
        Patches patches(14, 8, look == Look::Night ? 7u : 3u);
        grainAmount_ = 0.07f * std::min(1.0f, sx_ / 35.0f);  // previews are calmer
        if (look != Look::Arcade) {
            const bool night = look == Look::Night;
            stripe_ = stripeWeights(w, 18, 1.2f);
            band_ = stripeWeights(h, 6, 1.2f);  // faint cross-cut
            // Brightness: patches (and, at night, four towers beyond the corners, a softer wash
            // over the middle and a vignette).
            std::vector<Pool> pools;
            if (night) {
                for (int ax : {-1, 1})
                    for (int ay : {-1, 1}) pools.push_back({{ax * 16.0f, kPitchCentreY + ay * 10.0f}, 6.5f, 1.15f});
                pools.push_back({{0, kPitchCentreY}, 8.5f, 0.3f});
            }
            bright_ = CoarseField(w, h, [&](int x, int y) {
                float u = (x + 0.5f) / w, t = (y + 0.5f) / h;
                float k = 1 + patches.at(u, t) * 0.045f + (night ? 0 : 0.05f * (0.5f - t));  // sunlit from the far stand
                if (night) {
                    float lit = 0.24f;
                    for (const Pool& p : pools) lit += p(world(x, y));
                    float dx = u - 0.5f, dy = t - 0.5f;
                    k *= lit * (1.0f - 0.8f * (dx * dx + dy * dy));
                }
                return k;
            });
        } else {
            // Light pools in the middle (pink) and at each side's goal (cyan, orange), separable.
            const Pool pools[3] = {{{0, kPitchCentreY}, 3.2f, 0.3f}, {{kPitchMinX, kGoalCentreY}, 3.6f, 0.3f},
                                   {{kPitchMaxX, kGoalCentreY}, 3.6f, 0.26f}};
            for (int k = 0; k < 3; ++k) {
                poolX_[k].resize(w);
                poolY_[k].resize(h);
                for (int x = 0; x < w; ++x) {
                    float d = world(x, 0).x - pools[k].at.x;
                    poolX_[k][x] = std::exp(-d * d / (2 * pools[k].sigma * pools[k].sigma));
                }
                for (int y = 0; y < h; ++y) {
                    float d = world(0, y).y - pools[k].at.y;
                    poolY_[k][y] = pools[k].strength * std::exp(-d * d / (2 * pools[k].sigma * pools[k].sigma));
                }
            }
            bright_ = CoarseField(w, h, [&](int x, int y) { return 1 + patches.at((x + 0.5f) / w, (y + 0.5f) / h) * 0.05f; });
            // Tiles one world unit square, counted from the top-left corner.
            col_.resize(w);
            row_.resize(h);
            colEdge_.resize(w);
            rowEdge_.resize(h);
            for (int x = 0; x < w; ++x) {
                float s = (x + 0.5f) / sx_;
                col_[x] = static_cast<int>(s);
                colEdge_[x] = std::min(s - std::floor(s), std::ceil(s) - s) * sx_;
            }
            for (int y = 0; y < h; ++y) {
                float s = (y + 0.5f) / sy_;
                row_[y] = static_cast<int>(s);
                rowEdge_[y] = std::min(s - std::floor(s), std::ceil(s) - s) * sy_;
            }
            cols_ = col_[w - 1] + 1;
            int rows = row_[h - 1] + 1;
            tileShade_.resize(static_cast<std::size_t>(cols_) * rows);
            sparkle_.resize(tileShade_.size());
            for (int j = 0; j < rows; ++j)
                for (int i = 0; i < cols_; ++i) {
                    tileShade_[static_cast<std::size_t>(j) * cols_ + i] = 1 + hash01(i, j, 5) * 0.12f - 0.06f;
                    sparkle_[static_cast<std::size_t>(j) * cols_ + i] = hash01(i, j, 9) < 0.06f;
                }
        }
    }

    void rows(int y0, int y1, uint32_t* out) const {
        std::vector<float> k(w_);
        for (int y = y0; y < y1; ++y) {
            bright_.row(y, k.data());
            if (look_ == Look::Arcade)
                arcadeRow(y, k.data(), out + static_cast<std::size_t>(y) * w_);
            else
                grassRow(y, k.data(), out + static_cast<std::size_t>(y) * w_);
        }
    }

private:
    Vector2 world(int x, int y) const {
        return {kPitchMinX + (x + 0.5f) / w_ * kPitchWidth, kPitchMaxY - (y + 0.5f) / h_ * kPitchHeight};
    }

    void grassRow(int y, const float* k, uint32_t* dst) const {
        const bool night = look_ == Look::Night;
        const Color dark = night ? Color::FromBytes(26, 76, 42) : Color::FromBytes(58, 132, 50);
        const Color light = night ? Color::FromBytes(36, 98, 54) : Color::FromBytes(76, 156, 60);
        const Color lineColour = night ? Color::FromBytes(226, 236, 246) : Color::FromBytes(246, 250, 240);
        const float lineAlpha = night ? 0.86f : 0.93f;
        const Color step{light.r - dark.r, light.g - dark.g, light.b - dark.b};
        const float bandK = 0.88f + 0.12f * band_[y];
        const float* grainRow = &grain()[static_cast<std::size_t>(y & 255) * 256];
        const uint8_t* lines = &mask_.line[static_cast<std::size_t>(y) * w_];
        for (int x = 0; x < w_; ++x) {
            float sw = stripe_[x] * bandK;
            float kk = k[x] + grainRow[x & 255] * grainAmount_;
            float r = (dark.r + step.r * sw) * kk, g = (dark.g + step.g * sw) * kk, b = (dark.b + step.b * sw) * kk;
            if (night) b += 0.03f * (1 - kk);  // cool shadows
            if (lines[x]) {
                float a = lines[x] * (lineAlpha / 255.0f);
                float lk = night ? std::clamp(0.3f + 0.6f * kk, 0.45f, 1.08f) : 1.0f;
                r += (lineColour.r * lk - r) * a;
                g += (lineColour.g * lk - g) * a;
                b += (lineColour.b * lk - b) * a;
            }
            dst[x] = pack(r, g, b);
        }
    }

    // Neon tiles: a checker of violets lit by the pools, grooves between tiles, a few sparkles,
    // and glowing tube lines.
    void arcadeRow(int y, const float* k, uint32_t* dst) const {
        const Color tileA = Color::FromBytes(40, 22, 78), tileB = Color::FromBytes(50, 28, 96);
        const Color groove = Color::FromBytes(24, 12, 48);
        const Color neon = Color::FromBytes(120, 240, 255), glowColour = Color::FromBytes(70, 200, 255);
        const Color tint[3] = {Color::FromBytes(255, 70, 190), Color::FromBytes(40, 180, 255), Color::FromBytes(255, 140, 40)};
        const float grooveWidth = std::max(0.035f * sx_, 0.6f);
        const float wy[3] = {poolY_[0][y], poolY_[1][y], poolY_[2][y]};
        const std::size_t rowBase = static_cast<std::size_t>(y) * w_;
        const std::size_t tileRow = static_cast<std::size_t>(row_[y]) * cols_;
        for (int x = 0; x < w_; ++x) {
            const std::size_t i = rowBase + x, tile = tileRow + col_[x];
            const Color& c = ((col_[x] + row_[y]) & 1) ? tileB : tileA;
            float kk = tileShade_[tile] * k[x];
            float r = c.r * kk, g = c.g * kk, b = c.b * kk;
            float e = std::min(colEdge_[x], rowEdge_[y]);
            if (e < grooveWidth) {
                float t = e / grooveWidth;
                r = groove.r + (r - groove.r) * t;
                g = groove.g + (g - groove.g) * t;
                b = groove.b + (b - groove.b) * t;
            }
            for (int p = 0; p < 3; ++p) {
                float wgt = wy[p] * poolX_[p][x];
                r += tint[p].r * wgt;
                g += tint[p].g * wgt;
                b += tint[p].b * wgt;
            }
            if (sparkle_[tile]) {
                float cx = (col_[x] + 0.5f) * sx_, cy = (row_[y] + 0.5f) * sy_;
                float dx = std::abs(x + 0.5f - cx), dy = std::abs(y + 0.5f - cy);
                float star = std::max(0.0f, 1 - (dx * dy * 0.9f + (dx + dy) * 0.25f) / (0.12f * sx_));
                r += star * 0.55f;
                g += star * 0.5f;
                b += star * 0.6f;
            }
            if (mask_.glow[i]) {
                float gl = mask_.glow[i] * (0.55f / 255.0f);
                r += (glowColour.r - r) * gl;
                g += (glowColour.g - g) * gl;
                b += (glowColour.b - b) * gl;
            }
            if (mask_.line[i]) {
                // A white-hot core inside the neon tube.
                float a = mask_.line[i] * (1.0f / 255.0f);
                Color tube = mix(neon, Color::white(), a * a * 0.6f);
                r += (tube.r - r) * a;
                g += (tube.g - g) * a;
                b += (tube.b - b) * a;
            }
            dst[x] = pack(r, g, b);
        }
    }

    Look look_;
    int w_, h_;
    float sx_, sy_, grainAmount_ = 0;
    LineMask mask_;
    CoarseField bright_;
    std::vector<float> stripe_, band_;
    std::vector<float> poolX_[3], poolY_[3];
    std::vector<int> col_, row_;
    std::vector<float> colEdge_, rowEdge_, tileShade_;
    std::vector<uint8_t> sparkle_;
    int cols_ = 0;
};

// One picture, its rows split over `bands` threads.
std::shared_ptr<pf::Texture> paintLook(Look look, int w, int h, int bands) {
    auto tex = pf::Texture::Create(w, h);
    const LookPainter painter(look, w, h);
    uint32_t* out = tex->pixels32();
    std::vector<std::future<void>> rest;
    for (int b = 1; b < bands; ++b)
        rest.push_back(std::async(std::launch::async, [&, b] { painter.rows(h * b / bands, h * (b + 1) / bands, out); }));
    painter.rows(0, h / bands, out);
    for (auto& f : rest) f.get();
    tex->Apply();
    return tex;
}

FieldObject makeLook(const char* name, Look look) {
    FieldObject f;
    f.name = name;
    f.fieldRealImage = paintLook(look, kPitchImageWidth, kPitchImageHeight, 3);
    f.fieldRealImage->name = std::string("pitch-") + name;
    f.fieldIcon = paintLook(look, kPitchIconWidth, kPitchIconHeight, 1);
    f.fieldIcon->name = std::string("pitch-icon-") + name;
    f.fieldMaterial = pf::Material::Create("Unlit/Transparent");
    f.fieldMaterial->mainTexture = f.fieldRealImage;
    f.hasBumpers = look == Look::Arcade;
    return f;
}

}  // namespace

std::vector<FieldObject> makePitchLooks() {
    auto night = std::async(std::launch::async, [] { return makeLook("Night", Look::Night); });
    auto arcade = std::async(std::launch::async, [] { return makeLook("Arcade", Look::Arcade); });
    std::vector<FieldObject> looks;
    looks.push_back(makeLook("Classic", Look::Classic));
    looks.push_back(night.get());
    looks.push_back(arcade.get());
    return looks;
}

pf::Color pitchSurroundColor(const FieldObject& look) {
    if (look.name == "Classic") return Color::FromBytes(52, 118, 46);
    if (look.name == "Night") return Color::FromBytes(18, 50, 30);
    if (look.name == "Arcade") return Color::FromBytes(26, 14, 52);
    const auto& img = look.fieldRealImage;
    if (!img || img->width() < 8 || img->height() < 8) return Color::FromBytes(40, 90, 40);
    // Clear ground a little inside a corner, darkened like grass off the pitch.
    float r = 0, g = 0, b = 0;
    int n = 0;
    for (int y = img->height() / 12; y < img->height() / 12 + 4; ++y)
        for (int x = img->width() / 12; x < img->width() / 12 + 4; ++x, ++n) {
            Color c = img->GetPixel(x, y);
            r += c.r;
            g += c.g;
            b += c.b;
        }
    return {r / n * 0.85f, g / n * 0.85f, b / n * 0.85f, 1};
}

pf::Vector2 pitchPointToPixel(pf::Vector2 world, int width, int height) {
    return {(world.x - kPitchMinX) / kPitchWidth * width, (kPitchMaxY - world.y) / kPitchHeight * height};
}

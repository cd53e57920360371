#include "catalogue/pitch_looks.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/noise_hash.h"
#include "platform/render/art_cache.h"
#include "platform/render/material.h"
#include "platform/render/texture.h"

namespace {

using pf::Color;
using pf::Vector2;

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

    float reach(float radius) const { return std::max(radius, glowRadius) + 1.5f; }

    // Marks one pixel at distance d (pixels) from the middle of a line `radius` wide each side.
    void plot(int x, int y, float d, float radius) {
        std::size_t i = static_cast<std::size_t>(y) * w + x;
        float c = std::clamp(radius + 0.5f - d, 0.0f, 1.0f);
        line[i] = std::max(line[i], static_cast<uint8_t>(c * 255.0f));
        if (glowRadius > 0 && d < glowRadius) {
            float g = 1.0f - d / glowRadius;
            glow[i] = std::max(glow[i], static_cast<uint8_t>(g * g * 255.0f));
        }
    }

    // Visits the pixels within reach of a pixel-space box and hands each its distance (< 0: skip).
    template <class Dist>
    void cover(float x0, float y0, float x1, float y1, float radius, Dist dist) {
        float r = reach(radius);
        int ix0 = std::max(0, static_cast<int>(std::floor(x0 - r))), ix1 = std::min(w - 1, static_cast<int>(std::ceil(x1 + r)));
        int iy0 = std::max(0, static_cast<int>(std::floor(y0 - r))), iy1 = std::min(h - 1, static_cast<int>(std::ceil(y1 + r)));
        for (int y = iy0; y <= iy1; ++y)
            for (int x = ix0; x <= ix1; ++x) {
                float d = dist(x + 0.5f, y + 0.5f);
                if (d >= 0) plot(x, y, d, radius);
            }
    }
    // The markings are all along the axes; their distance needs no square root along the line.
    void segment(Vector2 a, Vector2 b) {
        Vector2 p = px(a), q = px(b);
        float lx = std::min(p.x, q.x), hx = std::max(p.x, q.x), ly = std::min(p.y, q.y), hy = std::max(p.y, q.y);
        bool horizontal = hy - ly < hx - lx;
        cover(lx, ly, hx, hy, halfWidth, [&](float x, float y) {
            float along = horizontal ? std::max({lx - x, 0.0f, x - hx}) : std::max({ly - y, 0.0f, y - hy});
            float across = horizontal ? std::abs(y - ly) : std::abs(x - lx);
            return along > 0 ? std::sqrt(along * along + across * across) : across;
        });
    }
    // A circle line; `keep` limits it to the side of x = clipX that it points to (0: whole circle).
    // Only the band around the circle is visited, not its inside.
    void circle(Vector2 centre, float radius, float clipX = 0, int keep = 0) {
        Vector2 c = px(centre);
        float r = radius * sx, clip = px({clipX, 0}).x, rr = reach(halfWidth);
        float inner = std::max(r - rr, 0.0f), outer = r + rr;
        int iy0 = std::max(0, static_cast<int>(std::floor(c.y - outer))), iy1 = std::min(h - 1, static_cast<int>(std::ceil(c.y + outer)));
        for (int y = iy0; y <= iy1; ++y) {
            float dy = y + 0.5f - c.y;
            if (std::abs(dy) > outer) continue;
            float xo = std::sqrt(outer * outer - dy * dy), xi = std::abs(dy) < inner ? std::sqrt(inner * inner - dy * dy) : 0.0f;
            // Left and right arcs of the band on this row.
            for (auto [s0, s1] : {std::pair{c.x - xo, c.x - xi}, std::pair{c.x + xi, c.x + xo}}) {
                int x0 = std::max(0, static_cast<int>(std::floor(s0))), x1 = std::min(w - 1, static_cast<int>(std::ceil(s1)));
                for (int x = x0; x <= x1; ++x) {
                    float fx = x + 0.5f;
                    if ((keep > 0 && fx < clip) || (keep < 0 && fx > clip)) continue;
                    float dx = fx - c.x;
                    plot(x, y, std::abs(std::sqrt(dx * dx + dy * dy) - r), halfWidth);
                }
            }
        }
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
            for (int x = 0; x <= c; ++x) v[static_cast<std::size_t>(y) * (c + 1) + x] = pf::noiseHash01(x, y, seed) * 2 - 1;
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
// milliseconds: smooth fields are sampled on a coarse grid, widened to full rows once, and each
// pixel row blends the two full rows around it.
class CoarseField {
public:
    CoarseField() = default;
    template <class F>
    CoarseField(int w, int h, F f) : w_(w), ch_((h + kStep - 1) / kStep + 1) {
        const int cw = (w + kStep - 1) / kStep + 1;
        std::vector<float> grid(static_cast<std::size_t>(cw) * ch_);
        for (int j = 0; j < ch_; ++j)
            for (int i = 0; i < cw; ++i) grid[static_cast<std::size_t>(j) * cw + i] = f(std::min(i * kStep, w - 1), std::min(j * kStep, h - 1));
        rows_.resize(static_cast<std::size_t>(ch_) * w);
        for (int j = 0; j < ch_; ++j)
            for (int x = 0; x < w; ++x) {
                int i = x / kStep;
                float t = static_cast<float>(x - i * kStep) / kStep;
                const float* g = &grid[static_cast<std::size_t>(j) * cw + i];
                rows_[static_cast<std::size_t>(j) * w + x] = g[0] + (g[1] - g[0]) * t;
            }
    }
    // The full rows either side of pixel row y, and how far y is from the first towards the second.
    void around(int y, const float*& first, const float*& second, float& t) const {
        int j = std::min(y / kStep, ch_ - 2);
        t = static_cast<float>(y - j * kStep) / kStep;
        first = &rows_[static_cast<std::size_t>(j) * w_];
        second = first + w_;
    }

private:
    static constexpr int kStep = 8;
    int w_ = 0, ch_ = 0;
    std::vector<float> rows_;
};

// Fine grain noise, -0.5..0.5, tiled.
const std::vector<float>& grain() {
    static const std::vector<float> table = [] {
        std::vector<float> t(256 * 256);
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) t[y * 256 + x] = pf::noiseHash01(x, y, 11) - 0.5f;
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

// Branch-free clamps (|.| is a plain bit operation), so row loops compile to vector code.
inline float clampTo(float v, float lo, float hi) { return 0.5f * (std::fabs(v - lo) - std::fabs(v - hi) + lo + hi); }
inline float minOf(float a, float b) { return 0.5f * (a + b - std::fabs(a - b)); }

inline uint32_t pack(float r, float g, float b) {
    auto byte = [](float v) { return static_cast<uint32_t>(static_cast<int>(clampTo(v, 0, 1) * 255.0f + 0.5f)); };
    return byte(r) | byte(g) << 8 | byte(b) << 16 | 0xff000000u;
}

// Rows are worked in runs of this many pixels through small buffers: fixed-length loops without
// branches, which the compiler turns into vector code.
constexpr int kRun = 256;
struct Run {
    float r[kRun], g[kRun], b[kRun], k[kRun];
};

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
            const Color tileA = Color::FromBytes(40, 22, 78), tileB = Color::FromBytes(50, 28, 96);
            const float grooveWidth = std::max(0.035f * sx_, 0.6f);
            auto edge = [](float s, float perUnit) { return std::min(s - std::floor(s), std::ceil(s) - s) * perUnit; };
            std::vector<int> col(w);
            grooveCol_.resize(w);
            for (int x = 0; x < w; ++x) {
                float s = (x + 0.5f) / sx_;
                col[x] = static_cast<int>(s);
                grooveCol_[x] = std::min(edge(s, sx_) / grooveWidth, 1.0f);
            }
            row_.resize(h);
            grooveRow_.resize(h);
            for (int y = 0; y < h; ++y) {
                float s = (y + 0.5f) / sy_;
                row_[y] = static_cast<int>(s);
                grooveRow_[y] = std::min(edge(s, sy_) / grooveWidth, 1.0f);
            }
            const int tileRows = row_[h - 1] + 1, tileCols = col[w - 1] + 1;
            for (auto& v : tileBase_) v.resize(static_cast<std::size_t>(tileRows) * w);
            sparkleCols_.resize(tileRows);
            for (int j = 0; j < tileRows; ++j) {
                for (int x = 0; x < w; ++x) {
                    // Each tile has its own faint shade.
                    float shade = 1 + pf::noiseHash01(col[x], j, 5) * 0.12f - 0.06f;
                    const Color& c = ((col[x] + j) & 1) ? tileB : tileA;
                    std::size_t i = static_cast<std::size_t>(j) * w + x;
                    tileBase_[0][i] = c.r * shade;
                    tileBase_[1][i] = c.g * shade;
                    tileBase_[2][i] = c.b * shade;
                }
                for (int i = 0; i < tileCols; ++i)
                    if (pf::noiseHash01(i, j, 9) < 0.06f) sparkleCols_[j].push_back(i);
            }
        }
    }

    void rows(int y0, int y1, uint32_t* out) const {
        Run run;
        for (int y = y0; y < y1; ++y) {
            uint32_t* dst = out + static_cast<std::size_t>(y) * w_;
            const float *first, *second;
            float t;
            bright_.around(y, first, second, t);
            for (int x = 0; x < w_; x += kRun) {
                int n = std::min(kRun, w_ - x);
                if (n == kRun)
                    paintRun<kRun>(y, x, n, first + x, second + x, t, run, dst);
                else
                    paintRun<0>(y, x, n, first + x, second + x, t, run, dst);
            }
            if (look_ == Look::Arcade) sparkles(y, dst);
        }
    }

private:
    Vector2 world(int x, int y) const {
        return {kPitchMinX + (x + 0.5f) / w_ * kPitchWidth, kPitchMaxY - (y + 0.5f) / h_ * kPitchHeight};
    }

    // kN: the run length when known at compile time (0: use n).
    template <int kN>
    void paintRun(int y, int x0, int n, const float* __restrict first, const float* __restrict second, float t, Run& run,
                  uint32_t* dst) const {
        const int count = kN ? kN : n;
        float* __restrict k = run.k;
        for (int i = 0; i < count; ++i) k[i] = first[i] + (second[i] - first[i]) * t;
        if (look_ == Look::Arcade)
            arcadeRun<kN>(y, x0, n, run, dst);
        else
            grassRun<kN>(y, x0, n, run, dst);
    }

    template <int kN>
    void grassRun(int y, int x0, int n, Run& run, uint32_t* dst) const {
        const int count = kN ? kN : n;
        const bool night = look_ == Look::Night;
        const Color dark = night ? Color::FromBytes(26, 76, 42) : Color::FromBytes(58, 132, 50);
        const Color light = night ? Color::FromBytes(36, 98, 54) : Color::FromBytes(76, 156, 60);
        const Color line = night ? Color::FromBytes(226, 236, 246) : Color::FromBytes(246, 250, 240);
        const float alpha = (night ? 0.86f : 0.93f) / 255.0f;
        const Color step{light.r - dark.r, light.g - dark.g, light.b - dark.b};
        const float bandK = 0.88f + 0.12f * band_[y], amount = grainAmount_;
        const float* __restrict grainRow = &grain()[static_cast<std::size_t>(y & 255) * 256];
        const float* __restrict stripe = stripe_.data() + x0;
        const uint8_t* __restrict lines = mask_.line.data() + static_cast<std::size_t>(y) * w_ + x0;
        float* __restrict r = run.r;
        float* __restrict g = run.g;
        float* __restrict b = run.b;
        float* __restrict k = run.k;
        for (int i = 0; i < count; ++i) {
            float sw = stripe[i] * bandK;
            float kk = k[i] + grainRow[i] * amount;  // runs start on multiples of the 256-wide grain tile
            r[i] = (dark.r + step.r * sw) * kk;
            g[i] = (dark.g + step.g * sw) * kk;
            b[i] = (dark.b + step.b * sw) * kk;
            k[i] = kk;
        }
        if (night)
            for (int i = 0; i < count; ++i) {
                b[i] += 0.03f * (1 - k[i]);             // cool shadows
                k[i] = clampTo(0.3f + 0.6f * k[i], 0.45f, 1.08f);  // the lines dim with the light
            }
        else
            for (int i = 0; i < count; ++i) k[i] = 1;
        for (int i = 0; i < count; ++i) {
            float a = lines[i] * alpha;
            r[i] += (line.r * k[i] - r[i]) * a;
            g[i] += (line.g * k[i] - g[i]) * a;
            b[i] += (line.b * k[i] - b[i]) * a;
        }
        for (int i = 0; i < count; ++i) dst[x0 + i] = pack(r[i], g[i], b[i]);
    }

    // Neon tiles: a checker of violets lit by the pools, grooves between tiles, and glowing tube
    // lines; the sparkles are added afterwards.
    template <int kN>
    void arcadeRun(int y, int x0, int n, Run& run, uint32_t* dst) const {
        const int count = kN ? kN : n;
        const Color groove = Color::FromBytes(24, 12, 48);
        const Color neon = Color::FromBytes(120, 240, 255), glow = Color::FromBytes(70, 200, 255);
        const Color tint[3] = {Color::FromBytes(255, 70, 190), Color::FromBytes(40, 180, 255), Color::FromBytes(255, 140, 40)};
        const std::size_t tileRow = static_cast<std::size_t>(row_[y]) * w_ + x0, pixel = static_cast<std::size_t>(y) * w_ + x0;
        const float* __restrict baseR = tileBase_[0].data() + tileRow;
        const float* __restrict baseG = tileBase_[1].data() + tileRow;
        const float* __restrict baseB = tileBase_[2].data() + tileRow;
        const float* __restrict grooveCol = grooveCol_.data() + x0;
        const float* __restrict p0 = poolX_[0].data() + x0;
        const float* __restrict p1 = poolX_[1].data() + x0;
        const float* __restrict p2 = poolX_[2].data() + x0;
        const uint8_t* __restrict glows = mask_.glow.data() + pixel;
        const uint8_t* __restrict lines = mask_.line.data() + pixel;
        const float grooveRow = grooveRow_[y];
        const float w0 = poolY_[0][y], w1 = poolY_[1][y], w2 = poolY_[2][y];
        float* __restrict r = run.r;
        float* __restrict g = run.g;
        float* __restrict b = run.b;
        const float* __restrict k = run.k;
        for (int i = 0; i < count; ++i) {
            float t = minOf(grooveCol[i], grooveRow);
            float q0 = w0 * p0[i], q1 = w1 * p1[i], q2 = w2 * p2[i];
            r[i] = groove.r + (baseR[i] * k[i] - groove.r) * t + tint[0].r * q0 + tint[1].r * q1 + tint[2].r * q2;
            g[i] = groove.g + (baseG[i] * k[i] - groove.g) * t + tint[0].g * q0 + tint[1].g * q1 + tint[2].g * q2;
            b[i] = groove.b + (baseB[i] * k[i] - groove.b) * t + tint[0].b * q0 + tint[1].b * q1 + tint[2].b * q2;
        }
        for (int i = 0; i < count; ++i) {
            float gl = glows[i] * (0.55f / 255.0f);
            r[i] += (glow.r - r[i]) * gl;
            g[i] += (glow.g - g[i]) * gl;
            b[i] += (glow.b - b[i]) * gl;
            // A white-hot core inside the neon tube.
            float a = lines[i] * (1.0f / 255.0f), hot = a * a * 0.6f;
            r[i] += (neon.r + (1 - neon.r) * hot - r[i]) * a;
            g[i] += (neon.g + (1 - neon.g) * hot - g[i]) * a;
            b[i] += (neon.b + (1 - neon.b) * hot - b[i]) * a;
        }
        for (int i = 0; i < count; ++i) dst[x0 + i] = pack(r[i], g[i], b[i]);
    }

    // Four-pointed sparkles in the middle of a few tiles, lightening what is already there.
    void sparkles(int y, uint32_t* dst) const {
        const float cy = (row_[y] + 0.5f) * sy_, dy = std::abs(y + 0.5f - cy), reach = 0.12f * sx_;
        if (dy * 0.25f >= reach) return;
        for (int c : sparkleCols_[row_[y]]) {
            float cx = (c + 0.5f) * sx_;
            int x0 = std::max(0, static_cast<int>(cx - 4 * reach)), x1 = std::min(w_ - 1, static_cast<int>(cx + 4 * reach));
            for (int x = x0; x <= x1; ++x) {
                float dx = std::abs(x + 0.5f - cx);
                float star = std::max(0.0f, 1 - (dx * dy * 0.9f + (dx + dy) * 0.25f) / reach);
                if (star <= 0) continue;
                uint32_t p = dst[x];
                auto add = [&](int shift, float amount) {
                    float v = static_cast<float>((p >> shift) & 0xff) / 255.0f + star * amount;
                    return static_cast<uint32_t>(static_cast<int>(clampTo(v, 0, 1) * 255.0f + 0.5f)) << shift;
                };
                dst[x] = add(0, 0.55f) | add(8, 0.5f) | add(16, 0.6f) | 0xff000000u;
            }
        }
    }

    Look look_;
    int w_, h_;
    float sx_, sy_, grainAmount_ = 0;
    LineMask mask_;
    CoarseField bright_;
    std::vector<float> stripe_, band_;
    std::vector<float> poolX_[3], poolY_[3];
    std::vector<int> row_;                 // tile row of each pixel row
    std::vector<float> tileBase_[3];       // shaded tile colour, per tile row and pixel column
    std::vector<float> grooveCol_, grooveRow_;  // 0 in a groove between tiles, 1 clear of it
    std::vector<std::vector<int>> sparkleCols_;  // per tile row
};

// One picture, its rows split over `bands` threads; kept in the art cache and painted when
// first shown.
std::shared_ptr<pf::Texture> paintLook(Look look, int w, int h, int bands) {
    const std::string recipe = "pitch-look\n" + std::to_string(static_cast<int>(look)) + "\n" + std::to_string(w) +
                               "x" + std::to_string(h);
    return pf::ArtCache::whenShown(recipe, w, h, [look, w, h, bands] {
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
    });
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

// Draws the pictures of the house adverts: one 1280 x 720 card per creative of
// assets/ads/creatives.json, in the game's look (the pitch, discs with their white rims, the
// store's rings and the stadiums' own colours). The copy is laid over the lower band at run time,
// in the player's language, so the pictures keep their subject in the upper part. Running it
// again gives the same files.
//
//   make-ads ASSETS_FOLDER
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/texture.h"
#include "tools/drawing.h"

namespace fs = std::filesystem;
using pf::Color;
using drawing::kPi;
using drawing::rgb;
using drawing::save;

namespace {

// Turns each entry of the creatives list into a PNG. main reads both JSON files, picks a drawing
// function by the entry's subject or, failing that, its id, and hands it a fresh Painter whose
// pixels are then saved. Shapes describe themselves as a distance or coverage function, which
// box() evaluates per pixel and blend() mixes into the canvas. Nothing is layered afterwards, so
// the scene functions must draw from back to front. Coordinates are pixels with y growing
// downwards, and random details come from Dice with a set seed.
constexpr int kW = 1280, kH = 720;

// Linear in all four channels, alpha included: t = 0 gives a, t = 1 gives b. t is not clamped.
Color mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
Color withAlpha(Color c, float a) { return {c.r, c.g, c.b, a}; }
// Reads the six digits after '#', so "#40c878" becomes (64, 200, 120); further characters are
// ignored. Text that is too short or lacks the '#' gives the fallback, which is how callers handle
// missing JSON keys.
Color hex(const std::string& s, Color fallback) {
    if (s.size() < 7 || s[0] != '#') return fallback;
    unsigned long v = std::stoul(s.substr(1, 6), nullptr, 16);
    return rgb(int(v >> 16 & 0xff), int(v >> 8 & 0xff), int(v & 0xff));
}

// Repeatable pseudo-random numbers, so every run draws the same crowd and confetti.
struct Dice {
    unsigned state;
    // The + 1 turns seed 0 into state 1. A state of 0 would stay 0 through every shift and xor in
    // next().
    explicit Dice(unsigned seed) : state(seed * 2654435761u + 1) {}
    float next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // Keeps the low 24 bits, which a float holds exactly, so the result lies in 0..1 and does
        // not reach 1.
        return (state & 0xffffff) / float(0x1000000);
    }
    float range(float a, float b) { return a + (b - a) * next(); }
};

// A canvas that blends shapes with one pixel of soft edge.
class Painter {
public:
    // Starts opaque black; blend() and verticalGradient() both write alpha 1, so the finished card
    // has no transparent pixels.
    Painter() : px_(std::size_t(kW) * kH, Color(0, 0, 0, 1)) {}

    void blend(int x, int y, Color c, float coverage) {
        // Callers such as picture() pass positions off the canvas and rely on this check.
        if (x < 0 || y < 0 || x >= kW || y >= kH) return;
        // The colour's alpha and the shape's coverage multiply: alpha 0.4 on a pixel half covered
        // mixes in 20 % of the colour.
        float a = std::clamp(c.a * coverage, 0.0f, 1.0f);
        if (a <= 0) return;
        Color& d = px_[std::size_t(y) * kW + x];
        d = {d.r + (c.r - d.r) * a, d.g + (c.g - d.g) * a, d.b + (c.b - d.b) * a, 1};
    }

    // Overwrites instead of blending, so it has to come before everything else. Dividing by kH - 1
    // makes the last row exactly the bottom colour.
    void verticalGradient(Color top, Color bottom) {
        for (int y = 0; y < kH; ++y) {
            Color c = mix(top, bottom, float(y) / (kH - 1));
            for (int x = 0; x < kW; ++x) px_[std::size_t(y) * kW + x] = withAlpha(c, 1);
        }
    }
    void glow(float cx, float cy, float r, Color c) {
        box(cx - r, cy - r, cx + r, cy + r, [&](float x, float y) {
            // Distance as a share of the radius. The squared falloff leaves a quarter of the
            // strength halfway out and fades to nothing at the rim without a visible edge.
            float d = std::hypot(x - cx, y - cy) / r;
            return d >= 1 ? 0.0f : (1 - d) * (1 - d);
        }, c);
    }
    // Shapes by signed distance (negative inside).
    void shape(float x0, float y0, float x1, float y1, const std::function<float(float, float)>& dist, Color c) {
        // Coverage is 1 from half a pixel inside the edge, 0.5 on it and 0 from half a pixel
        // outside. The box grows by a pixel to make room for that edge; whatever lies beyond the
        // given bounds is cut off, so they must enclose the shape.
        box(x0 - 1, y0 - 1, x1 + 1, y1 + 1, [&](float x, float y) { return std::clamp(0.5f - dist(x, y), 0.0f, 1.0f); }, c);
    }
    void circle(float cx, float cy, float r, Color c) {
        shape(cx - r, cy - r, cx + r, cy + r, [=](float x, float y) { return std::hypot(x - cx, y - cy) - r; }, c);
    }
    // r is the middle of the band and th its full thickness: r = 93 with th = 14 paints from 86 to
    // 100.
    void ring(float cx, float cy, float r, float th, Color c) {
        shape(cx - r - th, cy - r - th, cx + r + th, cy + r + th,
              [=](float x, float y) { return std::abs(std::hypot(x - cx, y - cy) - r) - th / 2; }, c);
    }
    // A thick line with round ends. w is the full width, and the ends reach w / 2 beyond the two
    // points.
    void capsule(float ax, float ay, float bx, float by, float w, Color c) {
        shape(std::min(ax, bx) - w, std::min(ay, by) - w, std::max(ax, bx) + w, std::max(ay, by) + w,
              [=](float x, float y) {
                  float vx = bx - ax, vy = by - ay, len2 = vx * vx + vy * vy;
                  // The nearest point of the segment, as a share of its length; the clamp is what
                  // rounds the ends. When both points coincide the length is 0, and t = 0 avoids
                  // the division and leaves a dot.
                  float t = len2 > 0 ? std::clamp(((x - ax) * vx + (y - ay) * vy) / len2, 0.0f, 1.0f) : 0;
                  return std::hypot(x - ax - vx * t, y - ay - vy * t) - w / 2;
              },
              c);
    }
    void roundRect(float x, float y, float w, float h, float r, Color c) {
        shape(x, y, x + w, y + h,
              [=](float px, float py) {
                  // Distances from the rectangle shrunk by r on every side, using symmetry to
                  // treat one corner for all four. With r = 0 the corners are square.
                  float qx = std::abs(px - (x + w / 2)) - (w / 2 - r), qy = std::abs(py - (y + h / 2)) - (h / 2 - r);
                  // The first term measures past a corner or side, the second is negative inside.
                  // At the centre of a 100 x 40 box with r = 10, qx = -40 and qy = -10, giving -10
                  // - 10 = -20, the distance to the nearest long side.
                  return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
              },
              c);
    }
    void polygon(const std::vector<pf::Vector2>& p, Color c) {
        // The bounds start reversed and close round the points. An empty list leaves them
        // reversed, so box() has no pixels to visit and the distance function is not called.
        float x0 = kW, y0 = kH, x1 = 0, y1 = 0;
        for (auto v : p) x0 = std::min(x0, v.x), y0 = std::min(y0, v.y), x1 = std::max(x1, v.x), y1 = std::max(y1, v.y);
        shape(x0, y0, x1, y1,
              [&](float x, float y) {
                  float best = 1e9f;
                  bool inside = false;
                  // j trails i and starts at the last point, so the closing edge is included and
                  // callers need not repeat the first point.
                  for (std::size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
                      pf::Vector2 a = p[j], b = p[i];
                      // Counts the edges crossed to one side of the pixel; an odd number means
                      // inside, whichever way round the points run. Horizontal edges fail the
                      // first comparison, which also keeps the division from meeting a zero
                      // height.
                      if ((b.y > y) != (a.y > y) && x < (a.x - b.x) * (y - b.y) / (a.y - b.y) + b.x) inside = !inside;
                      float vx = b.x - a.x, vy = b.y - a.y, len2 = vx * vx + vy * vy;
                      float t = len2 > 0 ? std::clamp(((x - a.x) * vx + (y - a.y) * vy) / len2, 0.0f, 1.0f) : 0;
                      // The distance to the nearest edge, taken as in capsule(); the crossing
                      // count then supplies its sign.
                      best = std::min(best, std::hypot(x - a.x - vx * t, y - a.y - vy * t));
                  }
                  return inside ? -best : best;
              },
              c);
    }
    // A picture centred on (cx, cy), `size` pixels wide; key-green pixels are left out.
    void picture(const pf::Texture& t, float cx, float cy, float size) {
        // Source pixels per canvas pixel, used for both axes, so the picture is expected to be
        // square.
        const float scale = t.width() / size;
        for (int y = int(cy - size / 2); y < int(cy + size / 2); ++y)
            for (int x = int(cx - size / 2); x < int(cx + size / 2); ++x) {
                // Takes the single source pixel under the centre of the canvas pixel, without
                // smoothing.
                float u = (x + 0.5f - (cx - size / 2)) * scale, v = (y + 0.5f - (cy - size / 2)) * scale;
                Color s = t.GetPixel(int(u), int(v));
                // A range and not one exact value, so slightly different greens are skipped too
                // and what was drawn beneath stays visible.
                if (s.g > 0.9f && s.r > 0.3f && s.r < 0.5f && s.b < 0.1f) continue;
                blend(x, y, s, 1);
            }
    }

    std::shared_ptr<pf::Texture> texture() const {
        auto t = pf::Texture::Create(kW, kH);
        t->SetPixels(px_);
        t->Apply();
        return t;
    }

private:
    // Common path of the shapes and the glow. Bounds are clipped to the canvas, so far-off points
    // such as the ends of rays() cost nothing extra, and coverage is sampled at pixel centres. One
    // shape blends a pixel once, so translucent shapes do not darken themselves.
    void box(float x0, float y0, float x1, float y1, const std::function<float(float, float)>& coverage, Color c) {
        for (int y = std::max(0, int(y0)); y <= std::min(kH - 1, int(y1)); ++y)
            for (int x = std::max(0, int(x0)); x <= std::min(kW - 1, int(x1)); ++x)
                blend(x, y, c, coverage(x + 0.5f, y + 0.5f));
    }
    // Row by row from the top: pixel (x, y) is at y * kW + x.
    std::vector<Color> px_;
};

// The game's pieces.
const Color kBlue = rgb(64, 136, 240), kRed = rgb(226, 64, 64), kWhite = rgb(255, 255, 255), kInk = rgb(30, 34, 44);

void disc(Painter& p, float x, float y, float r, Color fill) {
    p.circle(x + r * 0.12f, y + r * 0.16f, r * 1.02f, rgb(0, 0, 0, 90));
    p.circle(x, y, r, fill);
    p.circle(x - r * 0.25f, y - r * 0.3f, r * 0.45f, withAlpha(kWhite, 0.12f));
    p.ring(x, y, r * 0.93f, r * 0.14f, kWhite);
}
void ball(Painter& p, float x, float y, float r) {
    p.circle(x + r * 0.15f, y + r * 0.2f, r, rgb(0, 0, 0, 90));
    p.circle(x, y, r, kWhite);
    // Offset and radius of the dark patches as shares of r. The outer ones stay within the ball:
    // the first sits 0.71 r from the centre and reaches 0.93 r.
    for (auto [dx, dy, s] : {std::tuple{0.0f, 0.0f, 0.34f}, {0.55f, -0.45f, 0.22f}, {-0.58f, -0.38f, 0.22f},
                             {-0.5f, 0.55f, 0.2f}, {0.5f, 0.58f, 0.2f}})
        p.circle(x + dx * r, y + dy * r, r * s, kInk);
    p.ring(x, y, r, r * 0.08f, rgb(200, 204, 214));
}
// A trail behind something moving from (x0, y0) to (x, y).
void trail(Painter& p, float x0, float y0, float x, float y, float w, Color c) {
    // Six pieces that widen and grow denser towards the moving end: the first has about 0.42 w and
    // alpha 0.1, the last the full w and 0.35. The alpha of the colour passed in is replaced.
    for (int i = 0; i < 6; ++i) {
        float t0 = i / 6.0f, t1 = (i + 1) / 6.0f;
        p.capsule(x0 + (x - x0) * t0, y0 + (y - y0) * t0, x0 + (x - x0) * t1, y0 + (y - y0) * t1, w * (0.3f + 0.7f * t1),
                  withAlpha(c, 0.05f + 0.3f * t1));
    }
}
void pitch(Painter& p, Color tint, float tintAmount) {
    for (int stripe = 0; stripe < 10; ++stripe) {
        Color g = stripe % 2 ? rgb(46, 132, 62) : rgb(56, 148, 72);
        g = mix(g, tint, tintAmount);
        // One pixel wider than the 128 step, so neighbouring stripes overlap and leave no gap.
        p.roundRect(stripe * 128.0f, 0, 129, kH, 0, g);
    }
    Color line = withAlpha(kWhite, 0.75f);
    // The centre spot is at y 300, above the middle of the canvas, to stay clear of the copy.
    p.ring(640, 300, 120, 6, line);
    // Starts and ends off the canvas so that the round ends do not show.
    p.capsule(640, -10, 640, kH + 10, 6, line);
    p.circle(640, 300, 9, line);
    // One pass per penalty area. Subtracting side * 170 steps inwards from either edge: 0 becomes
    // 170 on the left, 1280 becomes 1110 on the right.
    for (float side : {-1.0f, 1.0f}) {
        float gx = side < 0 ? 0 : kW;
        p.capsule(gx, 100, gx - side * 170, 100, 6, line);
        p.capsule(gx - side * 170, 100, gx - side * 170, 500, 6, line);
        p.capsule(gx - side * 170, 500, gx, 500, 6, line);
    }
}
// Darkens towards the edges. An ellipse round (640, 330) stays untouched up to 0.45 of its radius;
// the top left corner lies at about 1.1 and takes some 58 % of the edge colour. Call it before
// drawing the pieces, or they are tinted as well.
void vignette(Painter& p, Color edge) {
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            float dx = (x - 640) / 760.0f, dy = (y - 330) / 470.0f;
            float d = std::clamp(std::sqrt(dx * dx + dy * dy) - 0.45f, 0.0f, 1.0f);
            p.blend(x, y, edge, d * 0.9f);
        }
}
// A four-pointed star: tips at distance s, with the notches between them pulled in to 0.22 s on
// both axes.
void sparkle(Painter& p, float x, float y, float s, Color c) {
    p.polygon({{x, y - s}, {x + s * 0.22f, y - s * 0.22f}, {x + s, y}, {x + s * 0.22f, y + s * 0.22f}, {x, y + s},
               {x - s * 0.22f, y + s * 0.22f}, {x - s, y}, {x - s * 0.22f, y - s * 0.22f}},
              c);
}
void rays(Painter& p, float cx, float cy, int n, Color c) {
    for (int i = 0; i < n; ++i) {
        // Each wedge fills 27.5 % of its share of the circle: with n = 16 the step is 22.5 degrees
        // and the wedge about 6.2. The length of 1400 carries the outer ends past the corners from
        // the centres used here.
        float a0 = i * 2 * kPi / n, a1 = a0 + kPi / n * 0.55f;
        p.polygon({{cx, cy}, {cx + std::cos(a0) * 1400, cy + std::sin(a0) * 1400}, {cx + std::cos(a1) * 1400, cy + std::sin(a1) * 1400}},
                  c);
    }
}
// The white outline is drawn first and a copy shrunk to 86 % about the centre goes over it, which
// leaves the border. The two stripes end at 0.22 h below the centre, before the narrowing badge
// would let them cross that border.
void shield(Painter& p, float cx, float cy, float w, Color fill, Color stripe) {
    float h = w * 1.15f;
    std::vector<pf::Vector2> outline{{cx - w / 2, cy - h / 2}, {cx + w / 2, cy - h / 2}, {cx + w / 2, cy},
                                     {cx + w * 0.3f, cy + h * 0.32f}, {cx, cy + h / 2}, {cx - w * 0.3f, cy + h * 0.32f},
                                     {cx - w / 2, cy}};
    p.polygon(outline, kWhite);
    std::vector<pf::Vector2> inner;
    for (auto v : outline) inner.push_back({cx + (v.x - cx) * 0.86f, cy + (v.y - cy) * 0.86f});
    p.polygon(inner, fill);
    for (float sx : {-0.2f, 0.2f}) p.roundRect(cx + sx * w - w * 0.07f, cy - h * 0.4f, w * 0.14f, h * 0.62f, 0, stripe);
}

// The card's subject, drawn above the band the copy covers (y below 500).
using Scene = std::function<void(Painter&, const nlohmann::json& creative)>;

void crazyMode(Painter& p, const nlohmann::json&) {
    pitch(p, rgb(120, 50, 190), 0.35f);
    vignette(p, rgb(40, 10, 70));
    // Where the trail starts, where the disc stands, and its side.
    struct M { float x0, y0, x, y; bool blue; };
    for (M m : {M{200, 380, 330, 250, true}, M{1100, 120, 960, 210, false}, M{420, 60, 520, 150, true},
                M{980, 460, 860, 360, false}, M{120, 140, 250, 140, false}, M{1180, 330, 1060, 330, true},
                M{700, 470, 760, 400, false}, M{600, 40, 690, 110, true}})
        trail(p, m.x0, m.y0, m.x, m.y, 50, kWhite), disc(p, m.x, m.y, 46, m.blue ? kBlue : kRed);
    // After the loop, so the ball and its trail lie over the players.
    trail(p, 520, 330, 640, 270, 30, rgb(255, 240, 160));
    ball(p, 640, 270, 24);
    Dice d(5);
    for (int i = 0; i < 14; ++i) sparkle(p, d.range(80, 1200), d.range(30, 470), d.range(8, 20), rgb(255, 230, 120, 220));
}

void oneVsOne(Painter& p, const nlohmann::json&) {
    pitch(p, rgb(230, 120, 30), 0.25f);
    vignette(p, rgb(70, 30, 6));
    // Laid down before the discs, so it lights the pitch between them without tinting them.
    p.glow(640, 260, 360, rgb(255, 180, 60, 120));
    disc(p, 380, 260, 120, kBlue);
    disc(p, 900, 260, 120, kRed);
    ball(p, 640, 360, 34);
    // A bolt between the two, the duel.
    p.polygon({{660, 40}, {590, 170}, {640, 170}, {600, 300}, {700, 140}, {650, 140}, {700, 40}}, rgb(255, 214, 64));
}

void league(Painter& p, const nlohmann::json&) {
    p.verticalGradient(rgb(18, 80, 46), rgb(6, 26, 16));
    rays(p, 640, 180, 18, rgb(255, 255, 255, 14));
    p.roundRect(290, 36, 700, 440, 22, rgb(8, 20, 14, 220));
    const Color rows[] = {rgb(240, 190, 40), rgb(64, 136, 240), rgb(226, 64, 64), rgb(120, 200, 120), rgb(200, 120, 220), rgb(230, 140, 60)};
    for (int i = 0; i < 6; ++i) {
        // Rows are 56 high at a step of 68. The sixth ends at 62 + 340 + 56 = 458, inside the
        // panel that ends at 476.
        float y = 62 + i * 68.0f;
        p.roundRect(314, y, 652, 56, 12, i == 0 ? rgb(60, 150, 80, 255) : rgb(28, 52, 38, 255));
        p.circle(348, y + 28, 18, i == 0 ? rgb(255, 214, 64) : rgb(70, 96, 80));
        shield(p, 400, y + 28, 34, rows[i], withAlpha(kWhite, 0.5f));
        // The bar standing for the name shortens by 36 a row, from 300 down to 120.
        p.roundRect(436, y + 18, 300 - i * 36.0f, 20, 10, withAlpha(kWhite, i == 0 ? 0.9f : 0.45f));
        // Green dots per row run 3, 2, 1 and then repeat; the others are grey.
        for (int k = 0; k < 3; ++k) p.circle(800 + k * 44.0f, y + 28, 12, k < 3 - i % 3 ? rgb(80, 210, 110) : rgb(90, 100, 96));
    }
    // Climbing the table.
    p.capsule(1080, 420, 1080, 120, 30, rgb(255, 214, 64));
    // The head spans y 60 to 140 and swallows the rounded top of the shaft, which reaches y 105.
    p.polygon({{1030, 140}, {1080, 60}, {1130, 140}}, rgb(255, 214, 64));
    disc(p, 170, 300, 70, kBlue);
    ball(p, 210, 410, 26);
}

void cup(Painter& p, const nlohmann::json&) {
    p.verticalGradient(rgb(120, 80, 10), rgb(30, 18, 4));
    rays(p, 640, 220, 22, rgb(255, 230, 140, 26));
    p.glow(640, 220, 330, rgb(255, 210, 90, 140));
    const Color gold = rgb(242, 188, 40), light = rgb(255, 232, 140), dark = rgb(170, 112, 14);
    // Handles, bowl, stem and base.
    p.ring(500, 170, 62, 26, dark);
    // Both handles come before the bowl, which then hides their inner halves.
    p.ring(780, 170, 62, 26, dark);
    p.shape(480, 70, 800, 330, [](float x, float y) {
        float dx = (x - 640) / 160, dy = (y - 70) / 250;
        // Lower half of an ellipse 160 wide to each side and 250 deep, cut flat at y 70. Scaling
        // by 160 gives true pixels along the horizontal axis; towards the bottom it understates
        // the distance, so the edge there is a little softer.
        return y < 70 ? 70 - y : (std::sqrt(dx * dx + dy * dy) - 1) * 160;
    }, gold);
    p.shape(520, 80, 600, 300, [](float x, float y) {
        float dx = (x - 570) / 40, dy = (y - 170) / 95;
        return (std::sqrt(dx * dx + dy * dy) - 1) * 30;
    }, withAlpha(light, 0.55f));
    // Covers the bowl's flat cut at y 70, so it has to follow the bowl.
    p.roundRect(470, 58, 340, 30, 12, light);
    // Stem and foot overlap by a few pixels (318 to 388, then from 384) so that no gap shows.
    p.roundRect(612, 318, 56, 70, 8, dark);
    p.roundRect(560, 384, 160, 36, 10, gold);
    p.roundRect(530, 418, 220, 52, 12, rgb(60, 40, 20));
    p.roundRect(580, 430, 120, 26, 6, light);
    ball(p, 640, 180, 40);
    Dice d(17);
    const Color confetti[] = {kBlue, kRed, rgb(80, 210, 110), rgb(255, 255, 255), rgb(255, 214, 64)};
    for (int i = 0; i < 60; ++i) {
        // The four values are drawn in this order, so adding or moving one changes all the
        // confetti after it. Half a turn is enough for the angle, since the piece looks the same
        // upside down.
        float x = d.range(40, 1240), y = d.range(10, 480), a = d.range(0, kPi), s = d.range(7, 14);
        float cx = std::cos(a) * s, sy = std::sin(a) * s;
        // A rhombus: (cx, sy) is half of its long diagonal, and the other two corners lie at right
        // angles to it at half that length.
        p.polygon({{x - cx, y - sy}, {x + sy * 0.5f, y - cx * 0.5f}, {x + cx, y + sy}, {x - sy * 0.5f, y + cx * 0.5f}},
                  confetti[i % 5]);
    }
}

void editor(Painter& p, const nlohmann::json&) {
    p.verticalGradient(rgb(24, 40, 72), rgb(8, 12, 24));
    rays(p, 560, 240, 16, rgb(120, 170, 255, 16));
    shield(p, 560, 250, 300, rgb(40, 110, 220), rgb(250, 250, 255));
    p.circle(560, 250, 52, rgb(255, 214, 64));
    sparkle(p, 560, 250, 38, rgb(40, 110, 220));
    // The pencil writing on the badge.
    auto rot = [](float cx, float cy, float a, float x, float y) {
        // Turns (x, y) by the angle a about the origin, then moves it to (cx, cy).
        return pf::Vector2{cx + x * std::cos(a) - y * std::sin(a), cy + x * std::sin(a) + y * std::cos(a)};
    };
    const float a = -0.75f, cx = 830, cy = 230;
    // The pencil is laid out along its own x axis: pink end from -230 to -190, body to 120, wood
    // to 190. The dark lead from 168 is painted over the wood and so must follow it.
    p.polygon({rot(cx, cy, a, -190, -26), rot(cx, cy, a, 120, -26), rot(cx, cy, a, 120, 26), rot(cx, cy, a, -190, 26)},
              rgb(255, 196, 40));
    p.polygon({rot(cx, cy, a, 120, -26), rot(cx, cy, a, 190, 0), rot(cx, cy, a, 120, 26)}, rgb(240, 210, 170));
    p.polygon({rot(cx, cy, a, 168, -8), rot(cx, cy, a, 190, 0), rot(cx, cy, a, 168, 8)}, kInk);
    p.polygon({rot(cx, cy, a, -230, -26), rot(cx, cy, a, -190, -26), rot(cx, cy, a, -190, 26), rot(cx, cy, a, -230, 26)},
              rgb(240, 120, 140));
    const Color swatches[] = {kRed, rgb(255, 214, 64), rgb(80, 210, 110), kBlue, rgb(200, 120, 220)};
    for (int i = 0; i < 5; ++i) p.circle(250, 90 + i * 80.0f, 28, swatches[i]), p.ring(250, 90 + i * 80.0f, 28, 5, kWhite);
    disc(p, 1080, 400, 60, rgb(40, 110, 220));
}

// Any key may be absent from look, even all of them: each has a default here, so an empty object
// still gives a complete stadium.
void stadium(Painter& p, const nlohmann::json& look) {
    const Color backdrop = hex(look.value("backdrop", ""), rgb(10, 16, 30));
    const Color stepLight = hex(look.value("stepLight", ""), rgb(60, 70, 90));
    const Color stepDark = hex(look.value("stepDark", ""), rgb(48, 56, 74));
    const Color lip = hex(look.value("stepLip", ""), rgb(140, 150, 170));
    const Color seat = hex(look.value("seat", ""), rgb(200, 200, 210));
    const Color home = hex(look.value("homeShirt", ""), kBlue), away = hex(look.value("awayShirt", ""), kWhite);
    const Color light = hex(look.value("floodlight", ""), rgb(255, 250, 220));
    p.verticalGradient(mix(backdrop, kWhite, 0.08f), backdrop);
    // The seed comes from the stadium's data, which gives stadiums with different seeds a
    // different sky and crowd.
    Dice d(look.value("seed", 1u));
    for (int i = 0; i < 70; ++i) p.circle(d.range(0, kW), d.range(0, 120), d.range(0.8f, 1.8f), rgb(255, 255, 255, 150));
    // Floodlight towers and their glow.
    for (float x : {380.0f, 900.0f}) {
        p.capsule(x, 60, x, 300, 12, mix(stepDark, kInk, 0.4f));
        // The glow goes over the mast but under the lamp panel, keeping the lamps crisp. The tiers
        // drawn later hide the foot of the mast.
        p.glow(x, 60, 340, withAlpha(light, 0.85f));
        p.roundRect(x - 60, 30, 120, 56, 8, rgb(40, 44, 56));
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 4; ++c) p.circle(x - 42 + c * 28.0f, 46 + r * 24.0f, 9, rgb(255, 252, 230));
    }
    // Tiers of the stand, near ones larger, each row of seats filled with the crowd.
    float y = 110;
    for (int tier = 0; tier < 7; ++tier) {
        // Heights run from 22 to 52 and add up to 259, so the stand fills y 110 to 369.
        float h = 22 + tier * 5.0f;
        p.roundRect(0, y, kW, h, 0, tier % 2 ? stepDark : stepLight);
        p.roundRect(0, y + h - 4, kW, 4, 0, lip);
        float spacing = 14 + tier * 2.0f;
        // A random start within one spacing keeps the seats of successive tiers from lining up in
        // columns.
        for (float x = d.range(0, spacing); x < kW; x += spacing) {
            float v = d.next();
            // One number decides each seat: 45 % home shirts, 25 % away, 15 % seat colour and 15 %
            // a fixed pale tone.
            Color c = v < 0.45f ? home : v < 0.7f ? away : v < 0.85f ? seat : rgb(240, 200, 160);
            p.circle(x, y + h * 0.45f, h * 0.28f, c);
        }
        y += h;
    }
    // Advertising boards round the pitch: the game's own.
    const Color boards[] = {home, away, lip, rgb(40, 200, 120)};
    for (int i = 0; i < 8; ++i) {
        // firstBoard shifts which colour comes first. It must not be negative, as the remainder
        // would then index before the array.
        p.roundRect(i * 160.0f + 4, y, 152, 34, 4, boards[(i + look.value("firstBoard", 0)) % 4]);
        p.roundRect(i * 160.0f + 40, y + 12, 80, 10, 5, withAlpha(kWhite, 0.7f));
    }
    // From here y is 403, the top of the grass. The discs at 446 with radius 40 start just below
    // it.
    y += 34;
    for (int stripe = 0; y < kH; ++stripe, y += 40)
        p.roundRect(0, y, kW, 41, 0, stripe % 2 ? rgb(46, 132, 62) : rgb(56, 148, 72));
    p.capsule(0, 530, kW, 530, 5, withAlpha(kWhite, 0.7f));
    disc(p, 520, 446, 40, home);
    disc(p, 760, 446, 40, away);
    ball(p, 640, 462, 17);
}

void ringCard(Painter& p, const nlohmann::json& creative, const fs::path& assets) {
    // The item names the picture in the rings folder and has to match its file name.
    std::string id = creative.value("item", "");
    auto frame = pf::Texture::LoadFromFile((assets / "rings" / (id + ".png")).string());
    const Color accent = hex(creative.value("accent", ""), rgb(255, 160, 40));
    p.verticalGradient(mix(accent, kInk, 0.72f), rgb(8, 10, 16));
    rays(p, 640, 250, 20, withAlpha(accent, 0.09f));
    p.glow(640, 250, 330, withAlpha(accent, 0.6f));
    struct D { float x, y, r; Color fill; };
    for (D c : {D{330, 300, 100, kRed}, D{950, 300, 100, rgb(40, 170, 110)}, D{640, 250, 190, kBlue}}) {
        p.circle(c.x + c.r * 0.1f, c.y + c.r * 0.14f, c.r, rgb(0, 0, 0, 110));
        p.circle(c.x, c.y, c.r, c.fill);
        shield(p, c.x, c.y, c.r * 0.9f, mix(c.fill, kWhite, 0.25f), withAlpha(kWhite, 0.7f));
        // The frame is scaled to the disc's diameter. If it did not load, a plain ring in the
        // accent colour takes the same place as the rim in disc().
        if (frame) p.picture(*frame, c.x, c.y, c.r * 2);
        else p.ring(c.x, c.y, c.r * 0.93f, c.r * 0.14f, accent);
    }
    Dice d(29);
    for (int i = 0; i < 40; ++i) {
        // Position and size are drawn before the test below, so a rejected sparkle uses up its
        // numbers too and changing the limits does not move the others.
        float x = d.range(80, 1200), y = d.range(30, 470), s = d.range(8, 22);
        // Only in the open, off the discs.
        if (std::hypot(x - 640, y - 250) < 215 || std::hypot(x - 330, y - 300) < 125 || std::hypot(x - 950, y - 300) < 125)
            continue;
        sparkle(p, x, y, s, withAlpha(kWhite, 0.8f));
    }
}

}  // namespace

// Returns 2 for wrong usage, 1 when reading, choosing or writing fails, and 0 when all pictures
// were made.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-ads ASSETS_FOLDER\n");
        return 2;
    }
    const fs::path assets = argv[1];
    nlohmann::json creatives, stadiums;
    // Both files are parsed before anything is drawn, so a missing or malformed one stops the run
    // with no picture written. An absent "creatives" key also ends up in the handler.
    try {
        std::ifstream in(assets / "ads" / "creatives.json");
        creatives = nlohmann::json::parse(in).at("creatives");
        std::ifstream s(assets / "data" / "stadiums.json");
        stadiums = nlohmann::json::parse(s);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make-ads: %s\n", e.what());
        return 1;
    }
    // Looked up by the creative's id, and only when its subject is neither "stadium" nor "ring"; a
    // new mode needs an entry here.
    const std::map<std::string, Scene> modes{{"crazy_mode", crazyMode}, {"one_vs_one", oneVsOne},
                                             {"league", league},         {"cup", cup},
                                             {"editor", editor}};
    int made = 0;
    for (const auto& c : creatives) {
        const std::string id = c.value("id", ""), subject = c.value("subject", ""), item = c.value("item", "");
        Painter p;
        if (subject == "stadium") {
            // Stays empty if no stadium has this short name, and stadium() then uses its defaults.
            // With duplicate names the last one counts.
            nlohmann::json look = nlohmann::json::object();
            for (const auto& s : stadiums)
                if (s.value("shortName", "") == item) look = s.value("look", nlohmann::json::object());
            stadium(p, look);
        } else if (subject == "ring") {
            ringCard(p, c, assets);
        } else if (auto it = modes.find(id); it != modes.end()) {
            it->second(p, c);
        } else {
            // An unknown creative ends the run instead of being skipped; pictures saved before it
            // remain on disk.
            std::fprintf(stderr, "make-ads: no picture for creative %s\n", id.c_str());
            return 1;
        }
        const fs::path file = assets / c.value("art", "");
        // An output stream does not create folders, so this has to precede save().
        fs::create_directories(file.parent_path());
        if (!save(*p.texture(), file)) {
            std::fprintf(stderr, "make-ads: cannot write %s\n", file.c_str());
            return 1;
        }
        ++made;
    }
    std::printf("make-ads: %d pictures\n", made);
    return 0;
}

/*
 * Paints the store's pictures pixel by pixel on a Canvas in memory, then copies the finished
 * pixels into a Texture. Shapes are built from fillRect and disc, which both end in blend, so
 * clipping and alpha are handled in one place. Order matters throughout: later shapes cover
 * earlier ones, so backgrounds come first and details last. A stadium's picture is kept on its
 * record, while the three icons live in function-local statics.
 */
#include "store/store_pictures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/texture.h"
#include "store/stadium_look.h"
#include "store/stadiums_manager.h"

using pf::Color;
using pf::Texture;

namespace storePictures {

namespace {

Color mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Pictures are painted in memory and handed to a texture once.
struct Canvas {
    // Pixels are stored row by row: (x, y) sits at y * w + x. The canvas starts fully transparent,
    // so whatever an icon leaves unpainted stays see-through.
    int w, h;
    std::vector<Color> px;
    Canvas(int width, int height) : w(width), h(height), px(size_t(width) * size_t(height), Color(0, 0, 0, 0)) {}
    int width() const { return w; }
    int height() const { return h; }
    std::shared_ptr<Texture> texture() const {
        auto t = Texture::Create(w, h);
        t->SetPixels(px);
        t->Apply();
        return t;
    }
};

// Lays `c` over the pixel with its own alpha times `strength`.
void blend(Canvas& t, int x, int y, Color c, float strength = 1) {
    // Clipping here lets callers draw shapes that overhang the canvas; without it the index below
    // would run outside `px`.
    if (x < 0 || y < 0 || x >= t.w || y >= t.h) return;
    Color& under = t.px[size_t(y) * size_t(t.w) + size_t(x)];
    float a = std::clamp(c.a * strength, 0.0f, 1.0f);
    Color out = mix(under, Color(c.r, c.g, c.b, 1), a);
    // Alpha keeps the larger of the two values, so a translucent layer over an opaque pixel leaves
    // it opaque. The colour was mixed above, towards `c` by `a`.
    out.a = std::max(under.a, a);
    under = out;
}

// The far edges x1 and y1 are excluded, so a one-pixel line needs x1 = x0 + 1, and a rectangle
// with x1 <= x0 paints nothing.
void fillRect(Canvas& t, int x0, int y0, int x1, int y1, Color c) {
    for (int y = std::max(0, y0); y < std::min(t.height(), y1); ++y)
        for (int x = std::max(0, x0); x < std::min(t.width(), x1); ++x) blend(t, x, y, c);
}

void disc(Canvas& t, float cx, float cy, float r, Color c) {
    for (int y = int(cy - r - 1); y <= int(cy + r + 1); ++y)
        for (int x = int(cx - r - 1); x <= int(cx + r + 1); ++x) {
            // Distance is measured from the pixel's centre, hence the half-pixel offsets.
            float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
            // Coverage falls from 1 to 0 across one pixel at the rim, which smooths the edge. With
            // r = 3, a pixel at distance 2.5 is full, at 3 half covered, and at 3.5 untouched.
            float cover = std::clamp(r - d + 0.5f, 0.0f, 1.0f);
            if (cover > 0) blend(t, x, y, c, cover);
        }
}

constexpr int kWidth = 320, kHeight = 200;
constexpr int kStands = 34;  // depth of the stands round the pitch, pixels
constexpr int kBoard = 6;

std::shared_ptr<Texture> drawStadium(const StadiumLook& look) {
    auto t = std::make_unique<Canvas>(kWidth, kHeight);
    // The generator is seeded from the look alone, so painting the same look again gives the same
    // crowd.
    std::mt19937 random(look.seed * 2654435761u + 7);
    std::uniform_real_distribution<float> unit(0, 1);
    fillRect(*t, 0, 0, kWidth, kHeight, look.backdrop);

    // Stands: rings of steps from the outside in, each with a lip, seats and the crowd.
    const int left = 10, top = 10, right = kWidth - 10, bottom = kHeight - 10;
    // 34 / 4 gives 8 steps with insets 0 to 28, so the rings cover the outer 32 of the stand's 34
    // pixels.
    for (int step = 0; step < kStands / 4; ++step) {
        const int inset = step * 4;
        const Color c = step % 2 ? look.stepDark : look.stepLight;
        for (int y = top + inset; y < bottom - inset; ++y)
            for (int x = left + inset; x < right - inset; ++x) {
                // Only the outer 4 pixels of this step's rectangle are painted; the inside is left
                // to the steps that follow.
                bool edge = x < left + inset + 4 || x >= right - inset - 4 || y < top + inset + 4 ||
                            y >= bottom - inset - 4;
                if (!edge) continue;
                bool lip = x == left + inset || x == right - inset - 1 || y == top + inset || y == bottom - inset - 1;
                blend(*t, x, y, lip ? look.stepLip : c);
            }
    }
    // The crowd: seats in the stand colour, most of them taken by fans in either shirt.
    for (int y = top + 1; y < bottom - 1; y += 3)
        for (int x = left + 1; x < right - 1; x += 3) {
            bool inStand = x < left + kStands || x >= right - kStands || y < top + kStands || y >= bottom - kStands;
            if (!inStand) continue;
            // One draw decides each seat: about 30% stay empty, and the rest split evenly, 35% for
            // each shirt.
            float r = unit(random);
            Color c = r < 0.3f ? look.seat : (r < 0.65f ? look.homeShirt : look.awayShirt);
            blend(*t, x, y, c);
            // A fainter second pixel widens each seat to two of the three grid columns, leaving a
            // gap before the next.
            blend(*t, x + 1, y, c, 0.6f);
        }

    // Advertising boards round the pitch, alternating the two shirt colours.
    const int px0 = left + kStands, py0 = top + kStands, px1 = right - kStands, py1 = bottom - kStands;
    const int boardLength = 22;
    // Opposite sides are called with i and i + 1, so boards facing each other across the pitch
    // differ in colour. An odd `firstBoard` swaps the two shirts all the way round.
    auto boardColour = [&](int i) { return (i + look.firstBoard) % 2 ? look.awayShirt : look.homeShirt; };
    for (int x = px0, i = 0; x < px1; x += boardLength, ++i) {
        // The min cuts the last board at the pitch's end. The pitch runs from x = 44 to 276, so
        // the eleventh board starts at 264 and is 12 wide instead of 22, less a pixel of gap at
        // each end.
        fillRect(*t, x + 1, py0 - kBoard, std::min(px1, x + boardLength) - 1, py0 - 1, boardColour(i));
        fillRect(*t, x + 1, py1 + 1, std::min(px1, x + boardLength) - 1, py1 + kBoard, boardColour(i + 1));
    }
    for (int y = py0, i = 0; y < py1; y += boardLength, ++i) {
        fillRect(*t, px0 - kBoard, y + 1, px0 - 1, std::min(py1, y + boardLength) - 1, boardColour(i + 1));
        fillRect(*t, px1 + 1, y + 1, px1 + kBoard, std::min(py1, y + boardLength) - 1, boardColour(i));
    }

    // The pitch: mown stripes and white lines.
    for (int x = px0; x < px1; ++x) {
        Color grass = ((x - px0) / 16) % 2 ? Color::FromBytes(46, 140, 62) : Color::FromBytes(54, 154, 70);
        fillRect(*t, x, py0, x + 1, py1, grass);
    }
    const Color line(1, 1, 1, 0.85f);
    // The outer lines lie this many pixels inside the edge of the grass.
    const int m = 5;
    fillRect(*t, px0 + m, py0 + m, px1 - m, py0 + m + 1, line);
    fillRect(*t, px0 + m, py1 - m - 1, px1 - m, py1 - m, line);
    fillRect(*t, px0 + m, py0 + m, px0 + m + 1, py1 - m, line);
    fillRect(*t, px1 - m - 1, py0 + m, px1 - m, py1 - m, line);
    const int cx = (px0 + px1) / 2, cy = (py0 + py1) / 2;
    fillRect(*t, cx, py0 + m, cx + 1, py1 - m, line);
    // 360 steps on a radius of 16 pass only about 100 pixels, so most of them are blended several
    // times and the circle comes out more solid than the straight lines.
    for (int a = 0; a < 360; ++a) {
        float rad = a * 3.14159265f / 180;
        blend(*t, int(cx + std::cos(rad) * 16), int(cy + std::sin(rad) * 16), line);
    }
    // The pitch is 112 high, so `box` is 37 and its half 18: the box lines lie at y = 82 and 118
    // around the centre at 100. The extra + 1 on the upright line closes the corner.
    const int box = (py1 - py0) / 3;
    fillRect(*t, px0 + m, cy - box / 2, px0 + m + 16, cy - box / 2 + 1, line);
    fillRect(*t, px0 + m, cy + box / 2, px0 + m + 16, cy + box / 2 + 1, line);
    fillRect(*t, px0 + m + 16, cy - box / 2, px0 + m + 17, cy + box / 2 + 1, line);
    fillRect(*t, px1 - m - 16, cy - box / 2, px1 - m, cy - box / 2 + 1, line);
    fillRect(*t, px1 - m - 16, cy + box / 2, px1 - m, cy + box / 2 + 1, line);
    fillRect(*t, px1 - m - 17, cy - box / 2, px1 - m - 16, cy + box / 2 + 1, line);

    // Floodlights on the four corners, their glow falling onto the pitch.
    Color glow = look.floodlight;
    for (auto [lx, ly] : {std::pair{left + 4, top + 4}, std::pair{right - 5, top + 4}, std::pair{left + 4, bottom - 5},
                          std::pair{right - 5, bottom - 5}}) {
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                // The glow reaches 150 pixels and fades with the square of the remaining distance:
                // halfway out, at 75, a quarter of its alpha is left.
                float d = std::hypot(float(x - lx), float(y - ly)) / 150.0f;
                if (d < 1) blend(*t, x, y, Color(glow.r, glow.g, glow.b, glow.a * (1 - d) * (1 - d)));
            }
        disc(*t, float(lx), float(ly), 4.5f, Color::FromBytes(40, 40, 44));
        // The lamp goes over its dark housing, with alpha forced to 1 so that the glow's own
        // transparency doesn't dim it.
        disc(*t, float(lx), float(ly), 3, Color(glow.r, glow.g, glow.b, 1));
    }
    return t->texture();
}

}  // namespace

// The picture is painted on the first call only, so a later change to `look` has no effect while
// `stadiumTexture` is set.
std::shared_ptr<Texture> stadiumPreview(Stadium& stadium) {
    if (!stadium.stadiumTexture) {
        stadium.stadiumTexture = drawStadium(readStadiumLook(stadium.look));
        stadium.stadiumTexture->name = "stadium-" + stadium.shortName;
    }
    return stadium.stadiumTexture;
}

std::shared_ptr<Texture> coin() {
    // The static initialiser runs once, on the first call, and the texture is then held until the
    // program ends; padlock and tick work the same way.
    static std::shared_ptr<Texture> t = [] {
        auto c = std::make_unique<Canvas>(64, 64);
        disc(*c, 32, 32, 30, Color::FromBytes(196, 132, 16));
        disc(*c, 32, 32, 25, Color::FromBytes(255, 196, 40));
        // Half-degree steps, so 720 of them make one full turn; the small discs overlap into a
        // smooth ring.
        for (int a = 0; a < 720; ++a) {
            float rad = a * 3.14159265f / 360;
            disc(*c, 32 + std::cos(rad) * 16, 32 + std::sin(rad) * 16, 1.6f, Color::FromBytes(196, 132, 16));
        }
        return c->texture();
    }();
    return t;
}

std::shared_ptr<Texture> padlock() {
    static std::shared_ptr<Texture> t = [] {
        auto p = std::make_unique<Canvas>(64, 64);
        const Color steel = Color::FromBytes(214, 220, 230), dark = Color::FromBytes(60, 66, 80);
        // The shackle: a thick arc over the body.
        for (int a = 0; a <= 180; ++a) {
            float rad = a * 3.14159265f / 180;
            // Subtracting the sine bends the arc away from the body, which fills y = 30 to 60. Its
            // ends land at x = 32 - 13 = 19 and 32 + 13 = 45.
            disc(*p, 32 + std::cos(rad) * 13, 28 - std::sin(rad) * 13, 3.6f, steel);
        }
        // The legs continue from the arc's two ends and run into the body, which is painted next
        // and hides where they stop.
        for (int y = 28; y < 34; ++y) {
            disc(*p, 19, float(y), 3.6f, steel);
            disc(*p, 45, float(y), 3.6f, steel);
        }
        fillRect(*p, 12, 30, 52, 60, steel);
        fillRect(*p, 14, 32, 50, 58, Color::FromBytes(236, 240, 246));
        disc(*p, 32, 42, 4.5f, dark);
        fillRect(*p, 30, 42, 34, 52, dark);
        return p->texture();
    }();
    return t;
}

std::shared_ptr<Texture> tick() {
    static std::shared_ptr<Texture> t = [] {
        auto k = std::make_unique<Canvas>(64, 64);
        disc(*k, 32, 32, 30, Color::FromBytes(40, 170, 100));
        auto stroke = [&](float x0, float y0, float x1, float y1) {
            // 41 discs along the line stand less than a pixel apart even on the longer stroke, so
            // they merge into a solid bar with round ends.
            for (int i = 0; i <= 40; ++i) {
                float s = i / 40.0f;
                disc(*k, x0 + (x1 - x0) * s, y0 + (y1 - y0) * s, 3.6f, Color::white());
            }
        };
        stroke(18, 33, 28, 43);
        // Starts where the first stroke ended, so the round ends form the joint.
        stroke(28, 43, 47, 22);
        return k->texture();
    }();
    return t;
}

}  // namespace storePictures

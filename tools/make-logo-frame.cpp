// Draws the logo panel's 800 x 800 frame: key green outside a shield-shaped badge (the logo is
// cut away there), a gold border with dark rims, and a clear middle where the player's picture
// shows. Running it again gives the same file.
//
//   make-logo-frame ASSETS_FOLDER
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/core/math.h"
#include "platform/render/texture.h"

namespace fs = std::filesystem;
using pf::Color;

namespace {

constexpr int N = 800;
constexpr float kBorder = 0.075f;  // border width, in half-widths of the frame
constexpr float kRim = 0.012f;     // the dark lines along both edges of the border
const Color kKey{0.4f, 1, 0, 1};

// Whether (x, y), in -1..1 with y down, lies inside the shield shrunk by margin m.
bool inside(float x, float y, float m) {
    const float halfWidth = 0.9f - m, top = -0.9f + m, shoulder = 0.08f, bottom = 0.96f - 1.35f * m;
    const float corner = std::max(0.14f - m * 0.5f, 0.02f);
    if (y < top || y > bottom) return false;
    const float ax = std::fabs(x);
    if (y < shoulder) {
        if (y < top + corner && ax > halfWidth - corner) {
            const float dx = ax - (halfWidth - corner), dy = y - (top + corner);
            return dx * dx + dy * dy <= corner * corner;
        }
        return ax <= halfWidth;
    }
    // Below the shoulders the sides curve in to a blunt point.
    const float t = (y - shoulder) / (bottom - shoulder);
    return ax <= halfWidth * std::pow(std::max(0.0f, 1 - t * t), 0.62f);
}

Color border(float y, bool rim) {
    if (rim) return Color::FromBytes(70, 42, 4);
    // A light sweep down the gold so the border reads as metal.
    const float shine = 0.82f + 0.18f * std::cos((y + 0.35f) * 2.4f);
    return Color(1.0f * shine, 0.77f * shine, 0.16f * shine, 1);
}

// One pixel, 4 x 4 samples: key where the pixel's centre is outside (no blend with the key,
// which would leave green fringes), else the border and the clear middle by coverage.
Color pixel(int px, int py) {
    auto coord = [](float p) { return p / (N / 2.0f) - 1; };
    const float cx = coord(px + 0.5f), cy = coord(py + 0.5f);
    if (!inside(cx, cy, 0)) return kKey;
    float r = 0, g = 0, b = 0, a = 0;
    constexpr int S = 4;
    for (int sy = 0; sy < S; ++sy)
        for (int sx = 0; sx < S; ++sx) {
            const float x = coord(px + (sx + 0.5f) / S), y = coord(py + (sy + 0.5f) / S);
            Color c(0, 0, 0, 0);
            if (!inside(x, y, kBorder)) {
                const bool rim = !inside(x, y, kRim) || inside(x, y, kBorder - kRim);
                c = border(y, rim);
            } else if (!inside(x, y, kBorder + 0.01f)) {
                c = Color(0.1f, 0.06f, 0, 0.45f);  // a soft shadow inside the border
            }
            r += c.r * c.a, g += c.g * c.a, b += c.b * c.a, a += c.a;
        }
    if (a <= 0) return Color(0, 0, 0, 0);
    return Color(r / a, g / a, b / a, a / (S * S));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-logo-frame ASSETS_FOLDER\n");
        return 2;
    }
    const fs::path folder = fs::path(argv[1]) / "editor";
    fs::create_directories(folder);
    pf::Texture t(N, N);
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) t.SetPixel(x, y, pixel(x, y));
    const auto png = t.EncodeToPNG();
    const fs::path file = folder / "logo_frame.png";
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    if (png.empty() || !out) {
        std::fprintf(stderr, "make-logo-frame: cannot write %s\n", file.c_str());
        return 1;
    }
    std::printf("make-logo-frame: %s\n", file.c_str());
    return 0;
}

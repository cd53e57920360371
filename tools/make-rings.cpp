// Draws the unit rings sold in the store: for each ring an 800 x 800 frame and a 200 x 200 one.
// A frame is key-green outside the disc (the logo is cut away there), the ring itself opaque,
// and transparent inside so the logo shows through. Running it again gives the same files.
//
//   make-rings ASSETS_FOLDER
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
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

const Color kKey{0.4f, 1, 0, 1};

// A ring's paint at angle a (radians) and depth d (0 at the inner edge, 1 at the outer one).
using Paint = std::function<Color(float a, float d)>;

struct RingArt {
    const char* id;
    float width;  // share of the radius the band takes
    Paint paint;
};

Color mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1};
}

// Metal: a bright band across the middle of the depth and a light sweep from the top left.
Paint metal(Color dark, Color light) {
    return [=](float a, float d) {
        float bevel = 1 - std::abs(d - 0.5f) * 2;
        float sweep = 0.5f + 0.5f * std::cos(a - 2.3f);
        return mix(dark, light, std::clamp(0.25f + 0.5f * bevel + 0.35f * sweep * bevel, 0.0f, 1.0f));
    };
}

const std::vector<RingArt>& rings() {
    static const std::vector<RingArt> all = {
        {"gold", 0.13f, metal(rgb(150, 98, 10), rgb(255, 226, 120))},
        {"silver", 0.12f, metal(rgb(96, 104, 116), rgb(244, 248, 252))},
        {"bronze", 0.12f, metal(rgb(110, 58, 24), rgb(232, 160, 96))},
        {"fire", 0.15f,
         [](float a, float d) {
             float flame = 0.5f + 0.5f * std::sin(a * 14 + d * 6);
             return mix(rgb(200, 30, 10), rgb(255, 200, 40), std::clamp(d * 0.6f + flame * 0.5f, 0.0f, 1.0f));
         }},
        {"ice", 0.13f,
         [](float a, float d) {
             float facet = std::fmod(a * 24 / (2 * kPi), 1.0f);
             return mix(rgb(40, 140, 210), rgb(220, 248, 255), std::clamp(facet * 0.6f + (1 - d) * 0.4f, 0.0f, 1.0f));
         }},
        {"neon", 0.11f,
         [](float, float d) {
             float core = 1 - std::abs(d - 0.5f) * 2;
             return mix(rgb(120, 0, 160), rgb(250, 120, 255), core * core);
         }},
        {"carbon", 0.14f,
         [](float a, float d) {
             bool weave = (static_cast<int>(a * 40 / kPi) + static_cast<int>(d * 4)) % 2 == 0;
             Color base = weave ? rgb(44, 46, 52) : rgb(26, 27, 31);
             return d > 0.82f || d < 0.18f ? rgb(200, 30, 40) : base;
         }},
        {"rainbow", 0.13f,
         [](float a, float) {
             float h = (a + kPi) / (2 * kPi) * 6;
             int i = static_cast<int>(h) % 6;
             float f = h - std::floor(h);
             Color c[] = {rgb(230, 50, 50), rgb(240, 160, 30), rgb(240, 230, 40), rgb(50, 190, 80), rgb(40, 110, 230), rgb(150, 60, 200)};
             return mix(c[i], c[(i + 1) % 6], f);
         }},
        {"royal", 0.14f,
         [](float a, float d) {
             // Purple velvet with gold studs.
             float cell = std::fmod((a + kPi) * 16 / (2 * kPi), 1.0f);
             float du = (cell - 0.5f) * 2.2f, dv = (d - 0.5f) * 2.4f;
             if (du * du + dv * dv < 0.28f) return mix(rgb(200, 150, 30), rgb(255, 236, 150), 1 - dv * dv);
             return mix(rgb(60, 20, 100), rgb(120, 60, 170), 1 - std::abs(d - 0.5f) * 2);
         }},
    };
    return all;
}

std::shared_ptr<pf::Texture> draw(const RingArt& art, int n) {
    auto tex = pf::Texture::Create(n, n);
    const float c = n * 0.5f, outer = n * 0.5f, inner = outer * (1 - art.width);
    const int s = 3;  // samples per axis for the inner edge
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            float dx = x + 0.5f - c, dy = y + 0.5f - c;
            float r = std::sqrt(dx * dx + dy * dy);
            // The outer edge stays hard: a half-green pixel would no longer read as the key.
            if (r >= outer - 0.5f) {
                tex->SetPixel(x, y, kKey);
                continue;
            }
            int in = 0;
            for (int j = 0; j < s; ++j)
                for (int i = 0; i < s; ++i) {
                    float sx = x + (i + 0.5f) / s - c, sy = y + (j + 0.5f) / s - c;
                    if (std::sqrt(sx * sx + sy * sy) >= inner) ++in;
                }
            if (in == 0) continue;  // transparent: the logo shows
            float d = std::clamp((r - inner) / (outer - inner), 0.0f, 1.0f);
            Color col = art.paint(std::atan2(dy, dx), d);
            // A thin dark line at the outer rim sets the ring off the pitch.
            if (d > 0.93f) col = mix(col, rgb(0, 0, 0), 0.45f);
            col.a = static_cast<float>(in) / (s * s);
            tex->SetPixel(x, y, col);
        }
    tex->Apply();
    return tex;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-rings ASSETS_FOLDER\n");
        return 2;
    }
    fs::path folder = fs::path(argv[1]) / "rings";
    fs::create_directories(folder);
    for (const auto& art : rings()) {
        for (int n : {800, 200}) {
            fs::path file = folder / (std::string(art.id) + (n == 800 ? ".png" : "_small.png"));
            if (!save(*draw(art, n), file)) {
                std::fprintf(stderr, "make-rings: cannot write %s\n", file.c_str());
                return 1;
            }
        }
    }
    std::printf("make-rings: %zu rings in %s\n", rings().size(), folder.c_str());
    return 0;
}

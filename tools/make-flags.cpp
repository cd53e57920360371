// Builds assets/Flags from Debian's public-domain country flags (iso-flags-png-320x240:
// /usr/share/iso-flags-png-320x240), halved to 160x120 with a 2x2 box filter so they stay crisp
// at the sizes the game draws them, under lower-case country codes. The home nations that play as
// national teams come from the set's regional flags; England, which the set lacks, and the
// neutral "default" flag are drawn here at the same size, supersampled.
//
//   make-flags SOURCE_FOLDER ASSETS_FOLDER
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "platform/render/texture.h"

namespace fs = std::filesystem;
using namespace pf;

namespace {

constexpr int kWidth = 160, kHeight = 120;
constexpr int kSupersample = 4;

// Source file stem -> shipped name.
std::string shippedName(const std::string& stem) {
    static const std::map<std::string, std::string> regional{{"_scotland", "scotland"}, {"_wales", "wales"}};
    if (auto it = regional.find(stem); it != regional.end()) return it->second;
    bool code = stem.size() == 2 && std::all_of(stem.begin(), stem.end(), [](char c) { return std::islower((unsigned char)c); });
    return code ? stem : std::string();
}

bool writePng(const Texture& t, const fs::path& path) {
    auto png = t.EncodeToPNG();
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    return !png.empty() && bool(out);
}

// Averages each block of the source that maps onto one output pixel (alpha-weighted colour).
Texture shrink(const Texture& src, int w, int h) {
    Texture out(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int x0 = x * src.width() / w, x1 = std::max(x0 + 1, (x + 1) * src.width() / w);
            int y0 = y * src.height() / h, y1 = std::max(y0 + 1, (y + 1) * src.height() / h);
            float r = 0, g = 0, b = 0, a = 0;
            int n = 0;
            for (int sy = y0; sy < y1; ++sy)
                for (int sx = x0; sx < x1; ++sx, ++n) {
                    Color c = src.GetPixel(sx, sy);
                    r += c.r * c.a;
                    g += c.g * c.a;
                    b += c.b * c.a;
                    a += c.a;
                }
            out.SetPixel(x, y, a > 0 ? Color(r / a, g / a, b / a, a / float(n)) : Color(0, 0, 0, 0));
        }
    return out;
}

// Draws a flag from a colour function over 0..1 coordinates, supersampled.
template <typename Paint>
Texture drawn(Paint paint) {
    Texture big(kWidth * kSupersample, kHeight * kSupersample);
    for (int y = 0; y < big.height(); ++y)
        for (int x = 0; x < big.width(); ++x)
            big.SetPixel(x, y, paint((x + 0.5f) / float(big.width()), (y + 0.5f) / float(big.height())));
    return shrink(big, kWidth, kHeight);
}

// St George's cross: red on white, the bars a fifth of the height wide.
Texture englandFlag() {
    return drawn([](float u, float v) {
        const float half = 0.1f;
        bool bar = std::abs(v - 0.5f) < half || std::abs(u - 0.5f) * kWidth < half * kHeight;
        return bar ? Color::FromBytes(206, 17, 36) : Color::white();
    });
}

Color mix(Color a, Color b, float t) {
    return Color(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1);
}

// No country known: a white line globe on the game's blue, so it reads as "anywhere" and not as
// a picture that failed to load. Measured in output pixels, the globe's outline 4 px wide.
Texture defaultFlag() {
    return drawn([](float u, float v) {
        const Color top = Color::FromBytes(38, 110, 220), bottom = Color::FromBytes(24, 74, 168);
        const Color sea = Color::FromBytes(64, 140, 236), line = Color::FromBytes(244, 248, 255);
        Color field = mix(top, bottom, v);
        const float x = u * kWidth - kWidth / 2.0f, y = v * kHeight - kHeight / 2.0f;
        const float radius = 40, rim = 2.0f, stroke = 1.4f;
        const float d = std::sqrt(x * x + y * y);
        if (std::abs(d - radius) < rim) return line;
        if (d > radius) return field;
        // Inside: the equator, two parallels and three meridians (ellipses through the poles).
        if (std::abs(y) < stroke) return line;
        for (float py : {-radius * 0.5f, radius * 0.5f})
            if (std::abs(y - py) < stroke) return line;
        for (float a : {0.0f, radius * 0.5f, radius * 0.82f}) {
            if (a == 0) {
                if (std::abs(x) < stroke) return line;
                continue;
            }
            // Distance to the ellipse x^2/a^2 + y^2/r^2 = 1, to first order.
            const float f = x * x / (a * a) + y * y / (radius * radius) - 1;
            const float gx = 2 * x / (a * a), gy = 2 * y / (radius * radius);
            const float g = std::sqrt(gx * gx + gy * gy);
            if (g > 0 && std::abs(f) / g < stroke) return line;
        }
        return mix(sea, field, 0.35f + 0.4f * (d / radius) * (d / radius));
    });
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make-flags SOURCE_FOLDER ASSETS_FOLDER\n");
        return 2;
    }
    fs::path source = argv[1], flags = fs::path(argv[2]) / "Flags";
    fs::create_directories(flags);
    // Flags of an earlier set that this one does not have must not linger.
    for (const auto& entry : fs::directory_iterator(flags))
        if (entry.path().extension() == ".png") fs::remove(entry.path());
    int copied = 0;
    for (const auto& entry : fs::directory_iterator(source)) {
        std::string name = shippedName(entry.path().stem().string());
        if (entry.path().extension() != ".png" || name.empty()) continue;
        auto tex = Texture::LoadFromFile(entry.path().string());
        if (!tex || !writePng(shrink(*tex, kWidth, kHeight), flags / (name + ".png"))) {
            std::fprintf(stderr, "make-flags: cannot convert %s\n", entry.path().c_str());
            return 1;
        }
        ++copied;
    }
    if (copied == 0) {
        std::fprintf(stderr, "make-flags: no flags in %s\n", source.c_str());
        return 1;
    }
    if (!writePng(englandFlag(), flags / "england.png") || !writePng(defaultFlag(), flags / "default.png")) return 1;
    std::printf("make-flags: %d flags, England and the default flag in %s\n", copied, flags.c_str());
    return 0;
}

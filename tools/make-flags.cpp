// Copies the country flags the game ships from a folder of public-domain flag images (Debian's
// famfamfam-flag-png: /usr/share/flags/countries/16x11) into assets/Flags under lower-case
// codes, and draws the neutral "default" flag.
//
//   make-flags SOURCE_FOLDER ASSETS_FOLDER
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/render/texture.h"

namespace fs = std::filesystem;
using namespace pf;

namespace {

bool wanted(const std::string& stem) {
    // Two-letter country codes, and the home nations that play as national teams.
    if (stem.size() == 2) return std::all_of(stem.begin(), stem.end(), [](char c) { return std::islower((unsigned char)c); });
    return stem == "england" || stem == "scotland" || stem == "wales";
}

bool writePng(const Texture& t, const fs::path& path) {
    auto png = t.EncodeToPNG();
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    return !png.empty() && bool(out);
}

// A plain grey-blue field with a white diagonal band: clearly "no country".
Texture defaultFlag() {
    const int w = 16, h = 11;
    Texture t(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            bool edge = x == 0 || y == 0 || x == w - 1 || y == h - 1;
            float d = std::abs(float(x) / (w - 1) - float(y) / (h - 1));
            Color c = edge ? Color::FromBytes(96, 104, 120) : d < 0.12f ? Color::FromBytes(240, 242, 246)
                                                                         : Color::FromBytes(150, 160, 178);
            t.SetPixel(x, y, c);
        }
    return t;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make-flags SOURCE_FOLDER ASSETS_FOLDER\n");
        return 2;
    }
    fs::path source = argv[1], flags = fs::path(argv[2]) / "Flags";
    fs::create_directories(flags);
    int copied = 0;
    for (const auto& entry : fs::directory_iterator(source)) {
        if (entry.path().extension() != ".png" || !wanted(entry.path().stem().string())) continue;
        // Decoded and encoded again, so every shipped flag is known to load.
        auto tex = Texture::LoadFromFile(entry.path().string());
        if (!tex || !writePng(*tex, flags / entry.path().filename())) {
            std::fprintf(stderr, "make-flags: cannot convert %s\n", entry.path().c_str());
            return 1;
        }
        ++copied;
    }
    if (!writePng(defaultFlag(), flags / "default.png")) return 1;
    std::printf("make-flags: %d flags and the default flag in %s\n", copied, flags.c_str());
    return 0;
}

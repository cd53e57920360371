/*
 * Loads four font files into memory once and opens them through SDL_ttf at the pixel sizes asked
 * for. The first call to available, get or provides runs start, which tries only once: a failure
 * leaves ok false and keeps its message. Open sizes live in a bounded cache that closes each font
 * it drops, while the probes stay open outside it to answer coverage questions.
 */
#include "platform/text/font.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/files/assets.h"
#include "platform/log/log.h"
#include "platform/render/texture_cache_lru.h"

namespace pf {
namespace {

struct FaceFile {
    const char* fileName;
    const char* systemFolder;
};

// Index: face * 2 + bold.
constexpr std::array<FaceFile, 4> kFiles{{
    {"DejaVuSans.ttf", "/usr/share/fonts/truetype/dejavu"},
    {"DejaVuSans-Bold.ttf", "/usr/share/fonts/truetype/dejavu"},
    {"NotoSansArabic-Regular.ttf", "/usr/share/fonts/truetype/noto"},
    {"NotoSansArabic-Bold.ttf", "/usr/share/fonts/truetype/noto"},
}};

// Arabic bold gives 1 * 2 + 1 = 3. bytes and probes use the same index as kFiles.
int slot(FontFace face, bool bold) { return static_cast<int>(face) * 2 + (bold ? 1 : 0); }

// A reference size for glyph coverage questions; coverage does not depend on size.
constexpr int kProbeSize = 16;

struct FontKey {
    int slot;
    int size;
    bool operator==(const FontKey&) const = default;
};
struct FontKeyHash {
    // Slots run from 0 to 3, so size * 4 + slot differs for each pair.
    std::size_t operator()(const FontKey& k) const { return std::hash<int>()(k.size * 4 + k.slot); }
};

struct State {
    bool started = false;
    bool ok = false;
    std::string error;
    // Whole files in memory so every size opens from RAM rather than the disk.
    std::array<std::vector<uint8_t>, 4> bytes;
    std::array<TTF_Font*, 4> probes{};
    // Resizing the window asks for new sizes; the bound keeps old ones from piling up.
    LruCache<FontKey, TTF_Font*, FontKeyHash> open{48, SIZE_MAX, [](TTF_Font*& f) { TTF_CloseFont(f); }};
};

State& st() {
    static State s;
    return s;
}

bool readFile(const std::string& path, std::vector<uint8_t>& out) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return false;
    std::streamsize size = in.tellg();
    // The file was opened at its end, so tellg gives its size; an empty file or a failed tell
    // counts as unreadable.
    if (size <= 0) return false;
    out.resize(static_cast<std::size_t>(size));
    in.seekg(0);
    return static_cast<bool>(in.read(reinterpret_cast<char*>(out.data()), size));
}

TTF_Font* openFromMemory(int s, int size) {
    auto& b = st().bytes[s];
    // SDL does not copy this memory, so the bytes must not change or move while a font opened from
    // them is in use.
    SDL_RWops* rw = SDL_RWFromConstMem(b.data(), static_cast<int>(b.size()));
    if (!rw) return nullptr;
    // The 1 hands rw over to SDL_ttf, which closes it with the font or when opening fails.
    TTF_Font* f = TTF_OpenFontRW(rw, 1, size);
    if (f) TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    return f;
}

void start() {
    State& s = st();
    if (s.started) return;
    // Set before the work, so a failed start is not repeated and logged again on each call.
    s.started = true;
    if (!TTF_WasInit() && TTF_Init() != 0) {
        s.error = std::string("The font library could not start: ") + SDL_GetError();
        log::error(s.error);
        return;
    }
    for (int i = 0; i < 4; ++i) {
        // Undoes slot: index 3 gives face 1 and bold.
        std::string p = Fonts::path(static_cast<FontFace>(i / 2), i % 2 == 1);
        if (p.empty() || !readFile(p, s.bytes[i])) {
            s.error = std::string("Font file ") + kFiles[i].fileName + " was not found in " +
                      assetPath("fonts") + " or " + kFiles[i].systemFolder +
                      " (tools/install-deps installs it)";
            log::error(s.error);
            return;
        }
        s.probes[i] = openFromMemory(i, kProbeSize);
        if (!s.probes[i]) {
            s.error = std::string("Font file ") + p + " could not be opened: " + SDL_GetError();
            log::error(s.error);
            return;
        }
    }
    // Reached only when all four files are open, so a single missing file makes get return null
    // for both faces.
    s.ok = true;
}

}  // namespace

std::string Fonts::path(FontFace face, bool bold) {
    const FaceFile& f = kFiles[slot(face, bold)];
    // With an error code the check does not throw, and a path that cannot be examined counts as
    // missing.
    std::error_code ec;
    for (std::string candidate : {assetPath(std::string("fonts/") + f.fileName),
                                  std::string(f.systemFolder) + "/" + f.fileName})
        if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
    return {};
}

bool Fonts::available(std::string* error) {
    start();
    if (error) *error = st().error;
    return st().ok;
}

TTF_Font* Fonts::get(FontFace face, bool bold, int pixelSize) {
    start();
    State& s = st();
    if (!s.ok) return nullptr;
    // Clamped before the key is made, so 600 and 900 share the entry for 512.
    int size = std::clamp(pixelSize, kMinPixelSize, kMaxPixelSize);
    FontKey key{slot(face, bold), size};
    if (TTF_Font** f = s.open.find(key)) return *f;
    TTF_Font* f = openFromMemory(key.slot, size);
    if (!f) {
        log::errorf("Font {} could not be opened at {} px: {}", kFiles[key.slot].fileName, size, SDL_GetError());
        return nullptr;
    }
    // Each font costs 1 against a limit of SIZE_MAX, so only the count of 48 matters: a 49th
    // closes the least recently used.
    return s.open.put(key, f, 1);
}

bool Fonts::provides(FontFace face, bool bold, char32_t cp) {
    start();
    TTF_Font* probe = st().probes[slot(face, bold)];
    // ok is not consulted, so probes opened before a failed start still answer; a null probe means
    // no.
    return probe && TTF_GlyphIsProvided32(probe, static_cast<Uint32>(cp)) != 0;
}

// Clearing runs the cache's close callback on each font, so pointers from get must not be used
// afterwards.
void Fonts::closeAll() { st().open.clear(); }

}  // namespace pf

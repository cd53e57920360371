#pragma once
// The game's two type faces (a Latin sans and an Arabic sans, each regular and bold) opened at
// pixel sizes through SDL_ttf. Works without a window: TTF needs no video subsystem.
#include <string>

typedef struct _TTF_Font TTF_Font;

namespace pf {

enum class FontFace { Latin, Arabic };

class Fonts {
public:
    static constexpr int kMinPixelSize = 1;
    static constexpr int kMaxPixelSize = 512;

    // True when the font library started and all four font files were found and read.
    // Otherwise `error` says what is missing.
    static bool available(std::string* error = nullptr);

    // The face at a pixel size (clamped to kMin..kMaxPixelSize); nullptr when unavailable.
    // The pointer stays valid until a few dozen other sizes have been asked for (bounded cache),
    // so don't keep it beyond the current call.
    static TTF_Font* get(FontFace face, bool bold, int pixelSize);

    // Whether the face has a glyph for the code point (the same at every size).
    static bool provides(FontFace face, bool bold, char32_t codePoint);

    // The file the face is read from: assets/fonts first, then the system font folders.
    static std::string path(FontFace face, bool bold);

    // Closes every open size (the file contents stay loaded).
    static void closeAll();
};

}  // namespace pf

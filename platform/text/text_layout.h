#pragma once
// Text measurement, wrapping and line rasterising, usable without a window or renderer
// (the interface lays text out before anything is drawn).
//
// Sizes: TextStyle::fontSize is in canvas units; a layout is made for a pixel scale (window
// pixels per canvas unit) and holds pixel metrics, so text is rasterised at the size it is shown.
// Fonts: each character is drawn with the Latin face unless it is Arabic script; a character the
// chosen face lacks comes from the other face; spaces, digits and punctuation stay in the run
// they sit in.
// Right-to-left paragraphs (already in visual order): wrapping fills lines from the right end of
// the string, so the first line holds the start of the text, and Left/Right anchors swap (the
// start edge is the right one).
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/draw_context.h"
#include "platform/text/font.h"

struct SDL_Surface;

namespace pf {

struct TextRun {
    FontFace face = FontFace::Latin;
    std::string utf8;
    int x = 0;      // pixels from the line's left edge
    int width = 0;  // pixels
};

struct TextLine {
    std::string utf8;  // visual order
    std::vector<TextRun> runs;
    int width = 0;     // pixels
};

struct TextBlock {
    std::vector<TextLine> lines;  // at least one
    int pixelSize = 0;
    bool bold = false;
    int lineHeight = 0;  // pixels from one line's top to the next
    int ascent = 0;      // pixels from a line's top to its baseline
    int width = 0;       // widest line, pixels
    int height = 0;      // lines * lineHeight
    float pixelScale = 1;
    // Canvas units.
    Vector2 size() const { return {width / pixelScale, height / pixelScale}; }
};

class TextLayout {
public:
    // Window pixels per canvas unit for the current Screen size.
    static float currentPixelScale();
    // fontSize (canvas units) at a pixel scale, rounded and clamped to what fonts open at.
    static int pixelSize(float fontSize, float pixelScale);

    // Lines of `utf8` wrapped at maxWidth canvas units (when style.wrap and maxWidth > 0) and at
    // every '\n'. Results are cached (bounded), so asking again each frame is cheap.
    static std::shared_ptr<const TextBlock> layout(std::string_view utf8, float maxWidth, const TextStyle& style,
                                                   float pixelScale);
    static std::shared_ptr<const TextBlock> layout(std::string_view utf8, float maxWidth, const TextStyle& style) {
        return layout(utf8, maxWidth, style, currentPixelScale());
    }
    // Width and height in canvas units at the current Screen scale.
    static Vector2 measure(std::string_view utf8, float maxWidth, const TextStyle& style) {
        return layout(utf8, maxWidth, style)->size();
    }

    // Top-left pixel of line `index` when the block is anchored in `boxPixels` by `align`
    // (after right-to-left mirroring); whole pixels so glyphs stay crisp.
    static Vector2 lineOrigin(const TextBlock& block, std::size_t index, const Rect& boxPixels, TextAlign align,
                              bool rightToLeft);

    // The line in white on transparent (32-bit ARGB), baseline at block.ascent; the caller frees it.
    // nullptr for a blank line or when fonts are unavailable.
    static SDL_Surface* renderLine(const TextBlock& block, const TextLine& line);

    static std::size_t cachedLayouts();
    static void clearCache();
};

}  // namespace pf

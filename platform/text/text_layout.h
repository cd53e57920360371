#pragma once
// Text measurement, wrapping and line rasterising, usable without a window or renderer
// (the interface lays text out before anything is drawn).
//
// Sizes: TextStyle::fontSize is in canvas units; a layout is made for a pixel scale (window
// pixels per canvas unit) and holds pixel metrics, so text is rasterised at the size it is shown.
// Order: text arrives in reading (logical) order. Each paragraph gets its embedding levels from
// the bidi algorithm (base right to left when the style or the interface language asks for it,
// else from the first strong letter), is wrapped on the logical text, and each line is reordered
// into display runs. A run has one level and one face and is shaped as a whole (joining,
// ligatures, marks, kerning, mirroring) in its own direction and script.
// Fonts: letters take the Latin face unless they are Arabic script; digits, spaces and
// punctuation take the face of the letters they follow (else the ones after them); a character
// the chosen face lacks comes from the other face.
// Alignment is physical: Left means the left edge whatever the direction.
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
    std::string utf8;          // reading order
    bool rightToLeft = false;  // shaped and drawn right to left
    int start = 0;             // first code point, counted within the line
    int length = 0;            // code points
    int x = 0;                 // pixels from the line's left edge
    int width = 0;             // pixels
};

struct TextLine {
    std::string utf8;            // reading order
    std::vector<TextRun> runs;   // left to right as shown
    int width = 0;               // pixels
    bool rightToLeft = false;    // the paragraph's direction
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

    // Top-left pixel of line `index` when the block is anchored in `boxPixels` by `align`;
    // whole pixels so glyphs stay crisp.
    static Vector2 lineOrigin(const TextBlock& block, std::size_t index, const Rect& boxPixels, TextAlign align);

    // One span per code point of the line in reading order, pixels from the line's left edge
    // (caret placement and selection).
    static std::vector<CharSpan> characterSpans(const TextBlock& block, const TextLine& line);

    // Whether paragraphs read right to left when nothing else says so: the interface language.
    static bool interfaceRightToLeft();

    // The line in white on transparent (32-bit ARGB), baseline at block.ascent; the caller frees it.
    // nullptr for a blank line or when fonts are unavailable.
    static SDL_Surface* renderLine(const TextBlock& block, const TextLine& line);

    static std::size_t cachedLayouts();
    static void clearCache();
};

}  // namespace pf

#pragma once
// What every drawable component draws through. Coordinates are reference-canvas units
// (1280x720, origin top-left, y down); the renderer maps them into the letterboxed window.
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace pf {

class Texture;

enum class TextAlign { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight,
                       LowerLeft, LowerCenter, LowerRight };

struct TextStyle {
    float fontSize = 28;  // canvas units
    Color color = Color::white();
    TextAlign align = TextAlign::MiddleCenter;
    bool bold = false;
    bool wrap = true;
    // Paragraphs read right to left even when they start with a Latin letter (they also do
    // whenever the interface language is written right to left). Text is in reading order;
    // alignment stays physical.
    bool rightToLeft = false;
};

// Where one character of a line of text is drawn, from the line's left edge.
struct CharSpan {
    float left = 0;
    float right = 0;
    bool rightToLeft = false;  // reads from `right` to `left`
    // The caret just before this character, and just after it, in reading order.
    float leading() const { return rightToLeft ? right : left; }
    float trailing() const { return rightToLeft ? left : right; }
};

class DrawContext {
public:
    virtual ~DrawContext() = default;

    virtual void fillRect(const Rect& r, Color c) = 0;
    virtual void fillRoundedRect(const Rect& r, float radius, Color c) = 0;
    virtual void fillCircle(Vector2 center, float radius, Color c) = 0;
    // `radius` is the outer edge; the band reaches `thickness` inwards.
    virtual void ring(Vector2 center, float radius, float thickness, Color c) = 0;
    virtual void line(Vector2 a, Vector2 b, float thickness, Color c) = 0;
    // A filled arrow from `tail` to `tip`; the head is as long as it is wide.
    virtual void arrow(Vector2 tail, Vector2 tip, float shaftWidth, float headWidth, Color c) = 0;
    // A filled convex polygon, corners in order (either winding). Rotated world shapes use it;
    // contexts that never draw those may keep this default, which draws nothing.
    virtual void fillConvexPolygon(std::span<const Vector2> points, Color c) {
        (void)points;
        (void)c;
    }
    // Draws `source` (a sub-rectangle in 0..1 texture coordinates) into `dst`, tinted,
    // rotated by `rotationDeg` clockwise about `pivot` (0..1 within dst).
    virtual void texture(const Texture& tex, const Rect& dst, Color tint, float rotationDeg = 0,
                         Vector2 pivot = {0.5f, 0.5f}, const Rect& source = {0, 0, 1, 1}, bool flipX = false) = 0;
    virtual void text(std::string_view utf8, const Rect& box, const TextStyle& style) = 0;
    // Width and height the text takes in canvas units (wrapped at maxWidth when style.wrap).
    virtual Vector2 measureText(std::string_view utf8, float maxWidth, const TextStyle& style) = 0;
    // One span per code point of a single unwrapped line, in reading order, canvas units from
    // where the line starts. This default measures prefixes, as if the text ran left to right.
    virtual std::vector<CharSpan> characterSpans(std::string_view utf8, const TextStyle& style);
    // Nested clip rectangles (intersected).
    virtual void pushClip(const Rect& r) = 0;
    virtual void popClip() = 0;
};

// A component that draws. World drawables are sorted by (layer, order) and drawn before
// the interface; interface drawables are drawn by their canvas in hierarchy order.
class Drawable : public Component {
public:
    int sortingLayer = 0;
    int sortingOrder = 0;
    virtual void draw(DrawContext& ctx) = 0;
    // Interface widgets draw through their canvas rather than the world pass.
    virtual bool isInterface() const { return false; }
};

}  // namespace pf

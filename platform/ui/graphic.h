#pragma once
// Interface components that draw: the base of every widget, and the plain graphics.
#include <memory>
#include <string>

#include "platform/render/draw_context.h"
#include "platform/ui/rect_transform.h"

namespace pf {

class Texture;

inline Color MultiplyColors(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Everything on a canvas. The canvas calls, for each active object in hierarchy order:
// refresh() (children first, before presses are routed and before drawing), draw() before the
// object's children and drawAfterChildren() after them.
class UiElement : public Drawable {
public:
    bool isInterface() const override { return true; }
    void draw(DrawContext&) override {}
    virtual void drawAfterChildren(DrawContext&) {}
    virtual void refresh() {}
    RectTransform& rectTransform() const { return RectTransform::of(gameObject()); }
};

// Something the pointer can land on. Presses go to the top-most raycast target under the pointer.
class Graphic : public UiElement {
public:
    Color color = Color::white();
    bool raycastTarget = true;

    // color times the tint its widget state (hovered, pressed, disabled) gives it.
    Color effectiveColor() const { return MultiplyColors(color, stateTint_); }
    void setStateTint(Color tint) { stateTint_ = tint; }
    Color stateTint() const { return stateTint_; }

private:
    Color stateTint_ = Color::white();
};

class Image : public Graphic {
public:
    std::shared_ptr<Texture> texture;
    float cornerRadius = 0;
    // Fits the texture inside the rectangle instead of stretching it.
    bool preserveAspect = false;
    // A soft shadow this far below the shape (0: none).
    float shadowOffset = 0;

    void draw(DrawContext& ctx) override;
};

// A backdrop that takes every press landing on it, so nothing behind it is reached.
class Panel : public Image {
public:
    Panel() {
        color = Color(0.07f, 0.09f, 0.13f, 0.94f);
        cornerRadius = 14;
    }
};

// A texture, or a sub-rectangle of one (0..1 texture coordinates), drawn unrounded.
class RawImage : public Graphic {
public:
    std::shared_ptr<Texture> texture;
    Rect uvRect{0, 0, 1, 1};

    void draw(DrawContext& ctx) override;
};

class Text : public Graphic {
public:
    Text() { raycastTarget = false; }  // labels let presses through to what is behind them

    std::string text;
    float fontSize = 26;
    TextAlign alignment = TextAlign::MiddleCenter;
    bool bold = false;
    bool wrap = true;
    bool rightToLeft = false;

    TextStyle style() const;
    void draw(DrawContext& ctx) override;
    void describe(nlohmann::json& out) const override;
};

}  // namespace pf

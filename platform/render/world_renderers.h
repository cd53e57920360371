#pragma once
// Drawables placed in the world: sprites, simple shapes and text. Each maps its object's world
// position through the main camera to the canvas; world units become canvas units at
// 720 / camera.viewHeight(). Nothing is drawn without a camera.
#include <memory>
#include <string>

#include "platform/core/math.h"
#include "platform/render/draw_context.h"

namespace pf {

class Camera;
class Texture;

// The camera world drawables map through. The renderer pins it for the length of a frame so
// each drawable does not search the scene again.
class WorldCanvas {
public:
    static Camera* camera();
    // Canvas units per world unit for the camera (0 without one).
    static float unitsToCanvas(const Camera* camera);
    static void pinFrameCamera(Camera* camera, bool pinned);
};

class SpriteRenderer : public Drawable {
public:
    std::shared_ptr<Texture> texture;
    Color color = Color::white();
    Vector2 size{1, 1};          // world units, before the object's scale
    Vector2 pivot{0.5f, 0.5f};   // the point of the sprite on the object's position; (0,0) bottom-left
    Rect source{0, 0, 1, 1};     // sub-rectangle of the texture, 0..1, y down
    bool flipX = false;

    // Rotated by the object's z rotation; a negative scale mirrors.
    void draw(DrawContext& ctx) override;
};

enum class ShapeKind { Disc, Ring, RoundedRect, Line, Arrow };

class ShapeRenderer : public Drawable {
public:
    ShapeKind kind = ShapeKind::Disc;
    Color color = Color::white();
    float radius = 0.5f;          // Disc, Ring: outer radius
    float thickness = 0.1f;       // Ring band, Line width, Arrow shaft width
    Vector2 size{1, 1};           // RoundedRect, centred on the object
    float cornerRadius = 0.1f;    // RoundedRect
    Vector2 from{0, 0};           // Line, Arrow: ends in the object's local space (tip at `to`)
    Vector2 to{1, 0};
    float headWidth = 0.3f;       // Arrow

    // All lengths are world units scaled by the object's larger scale axis; rectangles turn
    // with the object's z rotation, lines and arrows follow its full transform.
    void draw(DrawContext& ctx) override;
};

class WorldText : public Drawable {
public:
    std::string text;
    float fontSize = 0.5f;        // world units
    Color color = Color::white();
    // The point of the text box that sits on the object's position.
    TextAlign align = TextAlign::MiddleCenter;
    float boxWidth = 0;           // world units; 0: no wrapping, the box is as wide as the text
    bool bold = false;
    // Reads right to left even when it starts with a Latin letter (see TextStyle).
    bool rightToLeft = false;

    void draw(DrawContext& ctx) override;
    void describe(nlohmann::json& out) const override;
};

}  // namespace pf

#pragma once
// DrawContext on an SDL_Renderer: canvas units go through Screen::canvasViewport() into window
// pixels; shapes are triangle geometry with a one-pixel coverage ramp on their edges (so they
// are smooth on any renderer), images and text are cached textures.
#include <cstddef>
#include <initializer_list>
#include <vector>

#include "platform/render/draw_context.h"
#include "platform/render/shape_cache.h"
#include "platform/render/stretch_cache.h"
#include "platform/render/texture_cache.h"

struct SDL_Renderer;
struct SDL_Vertex;
struct SDL_Rect;

namespace pf {

class SdlDrawContext : public DrawContext {
public:
    explicit SdlDrawContext(SDL_Renderer* renderer);
    ~SdlDrawContext() override;

    // Reads the viewport from Screen and empties the clip stack; call before drawing a frame.
    void beginFrame();
    // Ages the caches.
    void endFrame();

    // Window pixels per canvas unit, and the mapping itself.
    float pixelScale() const { return scale_; }
    Vector2 toPixels(Vector2 canvas) const { return {offset_.x + canvas.x * scale_, offset_.y + canvas.y * scale_}; }
    Rect toPixels(const Rect& r) const { return {offset_.x + r.x * scale_, offset_.y + r.y * scale_, r.width * scale_, r.height * scale_}; }

    void fillRect(const Rect& r, Color c) override;
    void fillRoundedRect(const Rect& r, float radius, Color c) override;
    void fillCircle(Vector2 center, float radius, Color c) override;
    void ring(Vector2 center, float radius, float thickness, Color c) override;
    void line(Vector2 a, Vector2 b, float thickness, Color c) override;
    void arrow(Vector2 tail, Vector2 tip, float shaftWidth, float headWidth, Color c) override;
    void fillConvexPolygon(std::span<const Vector2> points, Color c) override;
    void texture(const Texture& tex, const Rect& dst, Color tint, float rotationDeg = 0, Vector2 pivot = {0.5f, 0.5f},
                 const Rect& source = {0, 0, 1, 1}, bool flipX = false) override;
    void text(std::string_view utf8, const Rect& box, const TextStyle& style) override;
    Vector2 measureText(std::string_view utf8, float maxWidth, const TextStyle& style) override;
    std::vector<CharSpan> characterSpans(std::string_view utf8, const TextStyle& style) override;
    void pushClip(const Rect& r) override;
    void popClip() override;

    // Pixels everything is clipped to besides the clip stack (a frame redrawn in part); none
    // by default. Kept across beginFrame.
    void setPixelClip(const SDL_Rect* r);
    // Where text() would put pixels, in window pixels.
    Rect textBounds(std::string_view utf8, const Rect& box, const TextStyle& style);

    // Clip stack depth, and a way back to it after a drawer failed half-way.
    std::size_t clipDepth() const { return clips_.size(); }
    void restoreClipDepth(std::size_t depth);

    SDL_Renderer* sdlRenderer() const { return renderer_; }
    const TextureCache& textures() const { return textures_; }
    const TextTextureCache& textCache() const { return text_; }
    const ShapeCache& shapes() const { return shapes_; }
    const StretchCache& stretches() const { return stretches_; }

    // Segments for a full circle of this many pixels radius: chords stay within a quarter pixel.
    static int circleSegments(float radiusPixels);

private:
    struct ClipRect {
        int x, y, w, h;
    };
    bool clippedAway() const { return !clips_.empty() && (clips_.back().w <= 0 || clips_.back().h <= 0); }
    void applyClip();
    // Untextured triangles in pixels.
    void submit(const std::vector<SDL_Vertex>& verts, const std::vector<int>& indices);
    // A convex shape in pixels, corners in order (either winding), edges smoothed.
    void fanPixels(const std::vector<Vector2>& outline, Color c);
    // Copies the shape from its painted texture when it has one; false when it must be drawn
    // directly. `draw(shift)` draws it with every pixel position moved back by `shift`.
    // `bounds` (pixels) holds everything the shape touches.
    template <class Draw>
    bool drawFromCache(uint32_t kind, std::initializer_list<float> geometry, Color c, const Rect& bounds, Draw&& draw);

    SDL_Renderer* renderer_;
    float scale_ = 1;
    Vector2 offset_;
    std::vector<ClipRect> clips_;
    bool pixelClipped_ = false;
    ClipRect pixelClip_{0, 0, 0, 0};
    TextureCache textures_;
    TextTextureCache text_;
    ShapeCache shapes_;
    StretchCache stretches_;
    bool paintingShape_ = false;  // drawing into a shape's own texture: no blending
};

}  // namespace pf

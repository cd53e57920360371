#pragma once
// A frame's drawing as a list of commands: recorded by the renderer, compared with the frames
// before it, and replayed onto the real context. Comparing lists tells which leading part of a
// frame is the same as before, so it can come from a cached picture instead of being drawn.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/render/draw_context.h"

namespace pf {

class SdlDrawContext;

struct DrawCommand {
    enum class Kind : uint8_t {
        Background, FillRect, RoundedRect, Circle, Ring, Line, Arrow, Polygon, Texture, Text,
        PushClip, PopClip, RestoreClipDepth
    };
    Kind kind = Kind::FillRect;
    bool flipX = false;
    float f[12] = {};  // the geometry, in the order each kind's call takes it
    Color color;
    std::size_t depth = 0;  // RestoreClipDepth
    // Texture: the picture drawn now (valid only while the frame is drawn) and what identifies
    // its content later.
    const pf::Texture* texture = nullptr;
    uint64_t textureSerial = 0, textureVersion = 0, textureFingerprint = 0;
    std::string text;
    TextStyle style;
    std::vector<Vector2> points;
    // Window pixels the command may touch, with a pixel to spare.
    Rect bounds;
    // A picture scaled into place: clipped, its pixels could land a little differently, so a
    // frame redrawn in part takes it in whole.
    bool redrawWhole = false;

    // Exactly the same drawing: every number bit for bit.
    bool sameAs(const DrawCommand& o) const;
    bool isClip() const { return kind == Kind::PushClip || kind == Kind::PopClip || kind == Kind::RestoreClipDepth; }
};

// Records instead of drawing; measuring goes to the real context.
class RecordingDrawContext : public DrawContext {
public:
    // `target` must outlive this object: it measures text and maps canvas units to pixels.
    explicit RecordingDrawContext(SdlDrawContext& target) : target_(target) {}

    void clear() {
        commands_.clear();
        depth_ = 0;
    }
    // The canvas viewport filled with the camera's colour, or left black without a camera.
    void background(const Rect& viewportPixels, bool filled, Color colour);

    void fillRect(const Rect& r, Color c) override;
    void fillRoundedRect(const Rect& r, float radius, Color c) override;
    void fillCircle(Vector2 center, float radius, Color c) override;
    void ring(Vector2 center, float radius, float thickness, Color c) override;
    void line(Vector2 a, Vector2 b, float thickness, Color c) override;
    void arrow(Vector2 tail, Vector2 tip, float shaftWidth, float headWidth, Color c) override;
    void fillConvexPolygon(std::span<const Vector2> points, Color c) override;
    void texture(const pf::Texture& tex, const Rect& dst, Color tint, float rotationDeg = 0,
                 Vector2 pivot = {0.5f, 0.5f}, const Rect& source = {0, 0, 1, 1}, bool flipX = false) override;
    void text(std::string_view utf8, const Rect& box, const TextStyle& style) override;
    Vector2 measureText(std::string_view utf8, float maxWidth, const TextStyle& style) override;
    std::vector<CharSpan> characterSpans(std::string_view utf8, const TextStyle& style) override;
    void pushClip(const Rect& r) override;
    void popClip() override;

    std::size_t clipDepth() const { return depth_; }
    void restoreClipDepth(std::size_t depth);

    std::vector<DrawCommand>& commands() { return commands_; }

private:
    DrawCommand& add(DrawCommand::Kind kind, Color c);
    SdlDrawContext& target_;
    std::vector<DrawCommand> commands_;
    std::size_t depth_ = 0;
};

// Draws one command; only Texture commands need their picture to be alive.
void replay(const DrawCommand& c, SdlDrawContext& ctx);

// How many leading commands the two lists share.
std::size_t commonPrefix(const std::vector<DrawCommand>& a, const std::vector<DrawCommand>& b, std::size_t limit);

}  // namespace pf

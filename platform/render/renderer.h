#pragma once
// Draws one frame of the scene into an SDL_Renderer: the main camera's background inside the
// letterboxed canvas (bars black), the world drawables in (layer, order, creation) order, then
// the interface through the pass the interface module installs. The frame is recorded first, so
// the part that starts it as in the frame before comes from a cached picture.
#include <functional>
#include <vector>

#include "platform/render/draw_commands.h"
#include "platform/render/draw_context.h"
#include "platform/render/frame_cache.h"
#include "platform/render/sdl_draw_context.h"

struct SDL_Renderer;

namespace pf {

class Renderer {
public:
    using InterfacePass = std::function<void(DrawContext&)>;

    // The SDL renderer stays owned by the caller and must outlive this object.
    explicit Renderer(SDL_Renderer* renderer);
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Renders the frame for the current Screen size (which must be the renderer's output size).
    // Does not present.
    void render();

    SdlDrawContext& context() { return context_; }
    const FrameCache& frameCache() const { return frameCache_; }

    // One pass for every renderer in the process; an empty function removes it.
    static void setInterfacePass(InterfacePass pass);

    // Active, enabled, non-interface drawables in drawing order.
    static std::vector<Drawable*> worldDrawables();

private:
    SDL_Renderer* renderer_;
    SdlDrawContext context_;
    // Drawables draw into the recorder; the frame cache puts the result on the renderer.
    RecordingDrawContext recorder_{context_};
    FrameCache frameCache_;
};

}  // namespace pf

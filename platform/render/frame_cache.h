#pragma once
// The leading part of a frame that is drawn the same as in the frame before, kept as one opaque
// picture at output size: the next frames copy it and draw only what follows. Static scenery,
// plates and panels under the moving parts cost one copy; an unchanged frame is only that copy.
#include <cstddef>
#include <vector>

#include "platform/render/draw_commands.h"

struct SDL_Texture;

namespace pf {

class SdlDrawContext;

class FrameCache {
public:
    FrameCache() = default;
    ~FrameCache();
    FrameCache(const FrameCache&) = delete;
    FrameCache& operator=(const FrameCache&) = delete;

    // Draws the frame's commands onto the context's renderer, reusing the cached picture where
    // the frame starts as it did; keeps the list for the next frame (its vector is emptied).
    void present(std::vector<DrawCommand>& frame, SdlDrawContext& ctx);

    // Commands the last frame took from the picture, and how many times the picture was made.
    std::size_t lastReused() const { return lastReused_; }
    std::size_t rebuilds() const { return rebuilds_; }

private:
    bool rebuild(const std::vector<DrawCommand>& frame, std::size_t count, SdlDrawContext& ctx, int w, int h);
    void drop();

    SDL_Texture* picture_ = nullptr;
    int width_ = 0, height_ = 0;
    bool unsupported_ = false;
    std::vector<DrawCommand> cached_;    // what the picture shows
    std::vector<DrawCommand> previous_;  // the whole last frame
    std::size_t lastReused_ = 0;
    std::size_t rebuilds_ = 0;
};

}  // namespace pf

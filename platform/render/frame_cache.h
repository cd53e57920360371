#pragma once
// The leading part of a frame that is drawn the same as in the frame before, kept as one opaque
// picture at output size: the next frames copy it and draw only what follows. Static scenery,
// plates and panels under the moving parts cost one copy; an unchanged frame is only that copy.
// A frame that differs from the one before only in a few places keeps its whole picture too,
// and the next such frame is redrawn only inside the areas that changed.
#include <SDL_rect.h>

#include <cstddef>
#include <vector>

#include "platform/render/changed_areas.h"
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
    // Whether the last frame was redrawn only around what changed.
    bool lastPartial() const { return lastPartial_; }

private:
    bool rebuild(const std::vector<DrawCommand>& frame, std::size_t count, SdlDrawContext& ctx, int w, int h);
    void drop();
    // Draws the frame with the prefix picture onto the renderer's current target.
    void drawWithPrefix(std::vector<DrawCommand>& frame, SdlDrawContext& ctx, int w, int h);
    // Whether the frame starts with what the picture shows.
    bool pictureHolds(const std::vector<DrawCommand>& frame, int w, int h) const;
    // The areas the frame changes against the last one, into changed_ (none when nothing
    // changed); false when it cannot be told that way or they cover much of the frame. `held`
    // leading commands come from the picture.
    bool changedRects(const std::vector<DrawCommand>& frame, std::size_t held, int w, int h);
    // Draws the frame again inside `r` only, over the last frame.
    void redrawInside(const std::vector<DrawCommand>& frame, std::size_t held, const SDL_Rect& r,
                      SdlDrawContext& ctx);
    bool ensureWhole(SdlDrawContext& ctx, int w, int h);

    SDL_Texture* picture_ = nullptr;
    SDL_Texture* whole_ = nullptr;  // the last frame as shown, while it is worth keeping
    bool wholeHolds_ = false;
    int width_ = 0, height_ = 0;
    bool unsupported_ = false;
    std::vector<DrawCommand> cached_;    // what the picture shows
    std::vector<DrawCommand> previous_;  // the whole last frame
    std::vector<PixelRect> areas_;          // reused between frames
    std::vector<PixelRect> wholePictures_;  // likewise
    std::vector<SDL_Rect> changed_;
    std::size_t lastReused_ = 0;
    bool lastPartial_ = false;
    std::size_t rebuilds_ = 0;
};

}  // namespace pf

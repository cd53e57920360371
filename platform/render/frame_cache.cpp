#include "platform/render/frame_cache.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/log/log.h"
#include "platform/render/changed_areas.h"
#include "platform/render/sdl_draw_context.h"

namespace pf {
namespace {

// A picture of the background and the canvas clip alone saves nothing over drawing them.
constexpr std::size_t kMinimumPrefix = 3;

bool meets(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && a.x + a.width > b.x && a.y < b.y + b.height && a.y + a.height > b.y;
}

// The target's own pixel layout, so copying the picture is a straight copy.
Uint32 outputFormat(SDL_Renderer* sdl) {
    if (SDL_Window* w = SDL_RenderGetWindow(sdl)) {
        Uint32 f = SDL_GetWindowPixelFormat(w);
        if (f != SDL_PIXELFORMAT_UNKNOWN) return f;
    }
    return SDL_PIXELFORMAT_RGBA32;  // offscreen targets
}

}  // namespace

// SDL textures die with their renderer, so this object has to be destroyed while the renderer
// still exists.
FrameCache::~FrameCache() {
    drop();
    if (whole_) SDL_DestroyTexture(whole_);
}

// Clears the list together with the picture, so an empty cached_ means there is nothing to reuse.
void FrameCache::drop() {
    if (picture_) SDL_DestroyTexture(picture_);
    picture_ = nullptr;
    cached_.clear();
}

// Paints the first `count` commands into picture_ and records them in cached_. On failure it sets
// unsupported_, which is not cleared again, so later frames skip both this step and the partial
// redraw.
bool FrameCache::rebuild(const std::vector<DrawCommand>& frame, std::size_t count, SdlDrawContext& ctx, int w,
                         int h) {
    SDL_Renderer* sdl = ctx.sdlRenderer();
    if (picture_ && (width_ != w || height_ != h)) drop();
    if (!picture_) {
        SDL_RendererInfo info;
        if (SDL_GetRendererInfo(sdl, &info) != 0 || !(info.flags & SDL_RENDERER_TARGETTEXTURE)) {
            unsupported_ = true;
            return false;
        }
        picture_ = SDL_CreateTexture(sdl, outputFormat(sdl), SDL_TEXTUREACCESS_TARGET, w, h);
        if (!picture_) {
            log::errorf("Frames are drawn in full: no picture of the scenery could be made ({})", SDL_GetError());
            unsupported_ = true;
            return false;
        }
        // The picture replaces whatever is under it, so copying needs no blending.
        SDL_SetTextureBlendMode(picture_, SDL_BLENDMODE_NONE);
        width_ = w;
        height_ = h;
    }
    // The target found here is put back afterwards instead of assuming the output, because present
    // may already have whole_ bound.
    SDL_Texture* target = SDL_GetRenderTarget(sdl);
    if (SDL_SetRenderTarget(sdl, picture_) != 0) {
        log::errorf("Frames are drawn in full: the scenery picture cannot be drawn into ({})", SDL_GetError());
        drop();
        unsupported_ = true;
        return false;
    }
    ctx.beginFrame();
    for (std::size_t i = 0; i < count; ++i) replay(frame[i], ctx);
    // The prefix may end inside open clips. They are closed here, and drawWithPrefix opens them
    // again on the real target.
    ctx.restoreClipDepth(0);
    SDL_SetRenderTarget(sdl, target);
    ctx.beginFrame();
    cached_.assign(frame.begin(), frame.begin() + static_cast<std::ptrdiff_t>(count));
    for (DrawCommand& c : cached_) c.texture = nullptr;  // compared, never drawn again
    ++rebuilds_;
    return true;
}

// Paints the whole frame, taking as many leading commands as possible from picture_. A prefix
// becomes a new picture only after it was equal in two successive frames, so content that changes
// every frame is not cached over and over.
void FrameCache::drawWithPrefix(std::vector<DrawCommand>& frame, SdlDrawContext& ctx, int w, int h) {
    const bool sized = picture_ && width_ == w && height_ == h;
    const std::size_t sameAsLast = commonPrefix(frame, previous_, frame.size());
    const bool pictureHolds =
        sized && !cached_.empty() && commonPrefix(frame, cached_, cached_.size()) == cached_.size();

    std::size_t reuse = 0;
    // With 40 cached commands and 40 equal to the last frame, the picture is reused as it is. With
    // 55 equal, it is rebuilt to cover 55. With 30 cached and matching but only 20 equal to the
    // last frame, the 30 are still reused.
    if (pictureHolds && sameAsLast <= cached_.size()) {
        reuse = cached_.size();
    } else if (!unsupported_ && sameAsLast >= kMinimumPrefix && rebuild(frame, sameAsLast, ctx, w, h)) {
        reuse = sameAsLast;  // settled for two frames: worth keeping
    } else if (pictureHolds) {
        // pictureHolds was worked out before rebuild ran. If rebuild dropped the picture, cached_
        // is now empty, so reuse stays 0 and everything is replayed.
        reuse = cached_.size();
    }

    if (reuse > 0) {
        SDL_RenderCopy(ctx.sdlRenderer(), picture_, nullptr, nullptr);
        // The clips open where the picture ends are open for what follows.
        for (std::size_t i = 0; i < reuse; ++i)
            if (frame[i].isClip()) replay(frame[i], ctx);
    }
    for (std::size_t i = reuse; i < frame.size(); ++i) replay(frame[i], ctx);
    lastReused_ = reuse;
}

bool FrameCache::pictureHolds(const std::vector<DrawCommand>& frame, int w, int h) const {
    return picture_ && width_ == w && height_ == h && !cached_.empty() &&
           commonPrefix(frame, cached_, cached_.size()) == cached_.size();
}

bool FrameCache::changedRects(const std::vector<DrawCommand>& frame, std::size_t held, int w, int h) {
    changed_.clear();
    if (frame.size() != previous_.size()) return false;
    std::vector<PixelRect>& areas = areas_;
    areas.clear();
    for (std::size_t i = 0; i < frame.size(); ++i) {
        if (frame[i].sameAs(previous_[i])) continue;
        // A new background or clip changes what everything after it draws.
        if (frame[i].kind != previous_[i].kind || frame[i].isClip() || frame[i].kind == DrawCommand::Kind::Background)
            return false;
        const PixelRect changed = unite(pixelsCovering(frame[i].bounds), pixelsCovering(previous_[i].bounds));
        if (!changed.empty()) areas.push_back(changed);
    }
    // Scaled pictures an area cuts are taken in whole, unless they come from the picture of the
    // unchanged part, which is copied pixel for pixel; overlapping areas become one.
    constexpr std::size_t kMostAreas = 8;
    std::vector<PixelRect>& wholes = wholePictures_;
    wholes.clear();
    for (std::size_t i = held; i < frame.size(); ++i)
        if (frame[i].redrawWhole) wholes.push_back(pixelsCovering(frame[i].bounds));
    mergeChangedAreas(areas, wholes, kMostAreas);
    double area = 0;
    for (const PixelRect& a : areas) {
        const int left = std::max(0, a.left), top = std::max(0, a.top);
        const int right = std::min(w, a.right), bottom = std::min(h, a.bottom);
        if (right <= left || bottom <= top) continue;
        changed_.push_back({left, top, right - left, bottom - top});
        area += double(right - left) * (bottom - top);
    }
    // Past this share of the frame, drawing it as a whole costs no more.
    return area <= 0.5 * double(w) * h;
}

// Replays clip commands from the start of the list, even inside the held prefix, but other
// commands only from `held` on and only where their bounds meet the area. Bounds that are too
// small would leave stale pixels behind.
void FrameCache::redrawInside(const std::vector<DrawCommand>& frame, std::size_t held, const SDL_Rect& r,
                              SdlDrawContext& ctx) {
    const Rect area{float(r.x), float(r.y), float(r.w), float(r.h)};
    // Has to come before the clips are replayed, since the first pushClip takes its intersection
    // with this rectangle when it is pushed.
    ctx.setPixelClip(&r);
    if (held > 0) SDL_RenderCopy(ctx.sdlRenderer(), picture_, &r, &r);
    for (std::size_t i = 0; i < frame.size(); ++i) {
        const DrawCommand& c = frame[i];
        // The clips open where the picture ends are open for what follows.
        if (c.isClip() || (i >= held && meets(c.bounds, area))) replay(c, ctx);
    }
    ctx.restoreClipDepth(0);
}

// Makes sure whole_ exists at w x h. A texture made here has no defined content yet, so a true
// result says nothing about what it shows.
bool FrameCache::ensureWhole(SdlDrawContext& ctx, int w, int h) {
    if (whole_) {
        int tw = 0, th = 0;
        SDL_QueryTexture(whole_, nullptr, nullptr, &tw, &th);
        if (tw == w && th == h) return true;
        SDL_DestroyTexture(whole_);
        whole_ = nullptr;
    }
    SDL_Renderer* sdl = ctx.sdlRenderer();
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(sdl, &info) != 0 || !(info.flags & SDL_RENDERER_TARGETTEXTURE)) return false;
    whole_ = SDL_CreateTexture(sdl, outputFormat(sdl), SDL_TEXTUREACCESS_TARGET, w, h);
    if (whole_) SDL_SetTextureBlendMode(whole_, SDL_BLENDMODE_NONE);
    return whole_ != nullptr;
}

void FrameCache::present(std::vector<DrawCommand>& frame, SdlDrawContext& ctx) {
    SDL_Renderer* sdl = ctx.sdlRenderer();
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(sdl, &w, &h);
    // Taken before drawWithPrefix can rebuild the picture, so `held` matches what redrawInside
    // will copy from it.
    const std::size_t held = pictureHolds(frame, w, h) ? cached_.size() : 0;
    const bool fewChanges = !unsupported_ && changedRects(frame, held, w, h);
    lastPartial_ = false;

    // With nothing changed, the target is never switched and the frame is a single copy of whole_.
    if (fewChanges && wholeHolds_ && ensureWhole(ctx, w, h) &&
        (changed_.empty() || SDL_SetRenderTarget(sdl, whole_) == 0)) {
        // Only the changed areas are drawn again, over the last frame's picture.
        if (!changed_.empty()) {
            ctx.beginFrame();
            for (const SDL_Rect& r : changed_) redrawInside(frame, held, r, ctx);
            ctx.setPixelClip(nullptr);
            SDL_SetRenderTarget(sdl, nullptr);
            // Clears the clip stack and sets the clip again for the output target, so the copy
            // below covers all of it.
            ctx.beginFrame();
        }
        SDL_RenderCopy(sdl, whole_, nullptr, nullptr);
        lastPartial_ = true;
        lastReused_ = frame.size();
    } else if (fewChanges && ensureWhole(ctx, w, h) && SDL_SetRenderTarget(sdl, whole_) == 0) {
        // Kept whole, so the next frame that changes as little is drawn only in part.
        ctx.beginFrame();
        drawWithPrefix(frame, ctx, w, h);
        ctx.restoreClipDepth(0);
        SDL_SetRenderTarget(sdl, nullptr);
        ctx.beginFrame();
        SDL_RenderCopy(sdl, whole_, nullptr, nullptr);
        wholeHolds_ = true;
    } else {
        drawWithPrefix(frame, ctx, w, h);
        // whole_ missed this frame, so it must not serve as the base of a partial redraw until it
        // has been painted in full again.
        wholeHolds_ = false;
    }
    // previous_ takes the new list and the caller gets the old vector's storage, emptied, to
    // record the next frame into without allocating again.
    previous_.swap(frame);
    frame.clear();
}

}  // namespace pf

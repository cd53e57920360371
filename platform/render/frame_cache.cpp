#include "platform/render/frame_cache.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/log/log.h"
#include "platform/render/sdl_draw_context.h"

namespace pf {
namespace {

// A picture of the background and the canvas clip alone saves nothing over drawing them.
constexpr std::size_t kMinimumPrefix = 3;

// The target's own pixel layout, so copying the picture is a straight copy.
Uint32 outputFormat(SDL_Renderer* sdl) {
    if (SDL_Window* w = SDL_RenderGetWindow(sdl)) {
        Uint32 f = SDL_GetWindowPixelFormat(w);
        if (f != SDL_PIXELFORMAT_UNKNOWN) return f;
    }
    return SDL_PIXELFORMAT_RGBA32;  // offscreen targets
}

}  // namespace

FrameCache::~FrameCache() {
    drop();
    if (whole_) SDL_DestroyTexture(whole_);
}

void FrameCache::drop() {
    if (picture_) SDL_DestroyTexture(picture_);
    picture_ = nullptr;
    cached_.clear();
}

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
        SDL_SetTextureBlendMode(picture_, SDL_BLENDMODE_NONE);
        width_ = w;
        height_ = h;
    }
    SDL_Texture* target = SDL_GetRenderTarget(sdl);
    if (SDL_SetRenderTarget(sdl, picture_) != 0) {
        log::errorf("Frames are drawn in full: the scenery picture cannot be drawn into ({})", SDL_GetError());
        drop();
        unsupported_ = true;
        return false;
    }
    ctx.beginFrame();
    for (std::size_t i = 0; i < count; ++i) replay(frame[i], ctx);
    ctx.restoreClipDepth(0);
    SDL_SetRenderTarget(sdl, target);
    ctx.beginFrame();
    cached_.assign(frame.begin(), frame.begin() + static_cast<std::ptrdiff_t>(count));
    for (DrawCommand& c : cached_) c.texture = nullptr;  // compared, never drawn again
    ++rebuilds_;
    return true;
}

void FrameCache::drawWithPrefix(std::vector<DrawCommand>& frame, SdlDrawContext& ctx, int w, int h) {
    const bool sized = picture_ && width_ == w && height_ == h;
    const std::size_t sameAsLast = commonPrefix(frame, previous_, frame.size());
    const bool pictureHolds =
        sized && !cached_.empty() && commonPrefix(frame, cached_, cached_.size()) == cached_.size();

    std::size_t reuse = 0;
    if (pictureHolds && sameAsLast <= cached_.size()) {
        reuse = cached_.size();
    } else if (!unsupported_ && sameAsLast >= kMinimumPrefix && rebuild(frame, sameAsLast, ctx, w, h)) {
        reuse = sameAsLast;  // settled for two frames: worth keeping
    } else if (pictureHolds) {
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

bool FrameCache::changedPixels(const std::vector<DrawCommand>& frame, int w, int h, SDL_Rect& out) const {
    if (frame.size() != previous_.size()) return false;
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    auto take = [&](const Rect& r) {
        x0 = std::min(x0, r.x), y0 = std::min(y0, r.y);
        x1 = std::max(x1, r.x + r.width), y1 = std::max(y1, r.y + r.height);
    };
    for (std::size_t i = 0; i < frame.size(); ++i) {
        if (frame[i].sameAs(previous_[i])) continue;
        // A new background or clip changes what everything after it draws.
        if (frame[i].kind != previous_[i].kind || frame[i].isClip() || frame[i].kind == DrawCommand::Kind::Background)
            return false;
        take(frame[i].bounds);
        take(previous_[i].bounds);
    }
    if (x1 < x0) {
        out = {0, 0, 0, 0};  // nothing changed
        return true;
    }
    // Scaled pictures the rectangle cuts are taken in whole, until none is cut.
    for (bool grew = true; grew;) {
        grew = false;
        for (const DrawCommand& c : frame) {
            if (!c.redrawWhole) continue;
            const Rect& r = c.bounds;
            const bool meets = r.x < x1 && r.x + r.width > x0 && r.y < y1 && r.y + r.height > y0;
            const bool inside = r.x >= x0 && r.y >= y0 && r.x + r.width <= x1 && r.y + r.height <= y1;
            if (meets && !inside) {
                take(r);
                grew = true;
            }
        }
    }
    const int left = std::max(0, static_cast<int>(std::floor(x0))), top = std::max(0, static_cast<int>(std::floor(y0)));
    const int right = std::min(w, static_cast<int>(std::ceil(x1))), bottom = std::min(h, static_cast<int>(std::ceil(y1)));
    out = {left, top, std::max(0, right - left), std::max(0, bottom - top)};
    // Past this share of the frame, drawing it as a whole costs no more.
    return double(out.w) * out.h <= 0.5 * double(w) * h;
}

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
    SDL_Rect changed{0, 0, 0, 0};
    const bool fewChanges = !unsupported_ && changedPixels(frame, w, h, changed);
    lastPartial_ = false;

    const bool nothingChanged = changed.w <= 0 || changed.h <= 0;
    if (fewChanges && wholeHolds_ && ensureWhole(ctx, w, h) &&
        (nothingChanged || SDL_SetRenderTarget(sdl, whole_) == 0)) {
        // Only the changed rectangle is drawn again, over the last frame's picture.
        if (!nothingChanged) {
            ctx.beginFrame();
            ctx.setPixelClip(&changed);
            for (const DrawCommand& c : frame) {
                const Rect& b = c.bounds;
                const bool meets = b.x < changed.x + changed.w && b.x + b.width > changed.x &&
                                   b.y < changed.y + changed.h && b.y + b.height > changed.y;
                if (c.isClip() || meets) replay(c, ctx);
            }
            ctx.restoreClipDepth(0);
            ctx.setPixelClip(nullptr);
            SDL_SetRenderTarget(sdl, nullptr);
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
        wholeHolds_ = false;
    }
    previous_.swap(frame);
    frame.clear();
}

}  // namespace pf

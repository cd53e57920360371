#include "platform/render/frame_cache.h"

#include <SDL.h>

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

FrameCache::~FrameCache() { drop(); }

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
    if (SDL_SetRenderTarget(sdl, picture_) != 0) {
        log::errorf("Frames are drawn in full: the scenery picture cannot be drawn into ({})", SDL_GetError());
        drop();
        unsupported_ = true;
        return false;
    }
    ctx.beginFrame();
    for (std::size_t i = 0; i < count; ++i) replay(frame[i], ctx);
    ctx.restoreClipDepth(0);
    SDL_SetRenderTarget(sdl, nullptr);
    ctx.beginFrame();
    cached_.assign(frame.begin(), frame.begin() + static_cast<std::ptrdiff_t>(count));
    for (DrawCommand& c : cached_) c.texture = nullptr;  // compared, never drawn again
    ++rebuilds_;
    return true;
}

void FrameCache::present(std::vector<DrawCommand>& frame, SdlDrawContext& ctx) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(ctx.sdlRenderer(), &w, &h);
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
    previous_.swap(frame);
    frame.clear();
}

}  // namespace pf

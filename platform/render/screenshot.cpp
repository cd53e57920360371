/*
 * Renders the scene into memory and hands the result out as a texture or a PNG. OffscreenTarget
 * stacks a surface, a software renderer and a scene Renderer; each needs the one before it, and
 * construction stops at the first failure with the reason in error_. The two free functions build
 * a target, render once and throw it away.
 */
#include "platform/render/screenshot.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include "platform/camera/screen.h"
#include "platform/render/renderer.h"
#include "platform/render/texture.h"

namespace pf {
namespace {

constexpr int kMaxSide = 8192;

// The member initialisers read the old size before the constructor body sets the new one. The
// destructor restores it on every way out, exceptions included.
struct ScreenSizeScope {
    int w = Screen::width(), h = Screen::height();
    ScreenSizeScope(int width, int height) { Screen::setSize(width, height); }
    ~ScreenSizeScope() { Screen::setSize(w, h); }
};

}  // namespace

// Does not throw for a bad size or an SDL failure; ok() stays false because renderer_ is only set
// at the end.
OffscreenTarget::OffscreenTarget(int width, int height) : width_(width), height_(height) {
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) {
        error_ = "Offscreen size " + std::to_string(width) + "x" + std::to_string(height) + " is out of range";
        return;
    }
    // RGBA32 is byte order R,G,B,A on any endianness, the same layout as Texture.
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface_) {
        error_ = std::string("Offscreen surface could not be made: ") + SDL_GetError();
        return;
    }
    sdl_ = SDL_CreateSoftwareRenderer(surface_);
    if (!sdl_) {
        error_ = std::string("Software renderer could not start: ") + SDL_GetError();
        return;
    }
    // The Renderer's draw context reads the Screen viewport while it is constructed, so the size
    // must already be in place.
    ScreenSizeScope size(width, height);
    renderer_ = std::make_unique<Renderer>(sdl_);
}

OffscreenTarget::~OffscreenTarget() {
    renderer_.reset();  // its textures belong to sdl_
    // The software renderer draws into the surface, so it goes first.
    if (sdl_) SDL_DestroyRenderer(sdl_);
    if (surface_) SDL_FreeSurface(surface_);
}

bool OffscreenTarget::render() {
    if (!ok()) return false;
    ScreenSizeScope size(width_, height_);
    renderer_->render();
    // SDL queues draw calls; without the flush the surface could still lack the last ones when its
    // pixels are read.
    SDL_RenderFlush(sdl_);
    return true;
}

std::shared_ptr<Texture> OffscreenTarget::toTexture() const {
    if (!ok()) return nullptr;
    auto t = Texture::Create(width_, height_);
    const auto* src = static_cast<const uint8_t*>(surface_->pixels);
    // Copies row by row because the surface's pitch may be larger than width * 4, while the
    // texture's rows are packed.
    for (int y = 0; y < height_; ++y)
        std::memcpy(t->data() + std::size_t(y) * width_ * 4, src + std::size_t(y) * surface_->pitch,
                    std::size_t(width_) * 4);
    // The software renderer leaves blended alpha below 255; a frame is opaque.
    uint8_t* p = t->data();
    for (std::size_t i = 3; i < t->byteSize(); i += 4) p[i] = 255;
    t->Apply();
    return t;
}

bool OffscreenTarget::savePNG(const std::string& path, std::string* error) const {
    auto t = toTexture();
    if (!t) {
        if (error) *error = error_;
        return false;
    }
    // The surface only borrows the texture's pixels, so `t` has to live until the PNG is written.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(t->data(), width_, height_, 32, width_ * 4,
                                                        SDL_PIXELFORMAT_RGBA32);
    bool saved = s && IMG_SavePNG(s, path.c_str()) == 0;
    if (!saved && error) *error = "Screenshot " + path + " could not be written: " + SDL_GetError();
    if (s) SDL_FreeSurface(s);
    return saved;
}

bool renderScreenshot(const std::string& pngPath, int width, int height, std::string* error) {
    OffscreenTarget target(width, height);
    if (!target.render()) {
        if (error) *error = target.error();
        return false;
    }
    return target.savePNG(pngPath, error);
}

std::shared_ptr<Texture> renderToTexture(int width, int height, std::string* error) {
    OffscreenTarget target(width, height);
    if (!target.render()) {
        if (error) *error = target.error();
        return nullptr;
    }
    return target.toTexture();
}

}  // namespace pf

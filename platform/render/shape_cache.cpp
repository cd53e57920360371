/*
 * Decides for each shape request whether a texture can be copied or the caller has to draw the
 * shape itself. A request goes through the painted textures first, then through the table of
 * shapes asked for once, and only a repeat in a later frame leads to painting. Both tables are
 * judged against one frame counter, so endFrame() has to run once per frame: without it no second
 * request would ever count as a later one.
 */
#include "platform/render/shape_cache.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>

#include "platform/log/log.h"
#include "platform/render/folder_texture.h"

namespace pf {
namespace {
constexpr std::size_t kMaxBytes = std::size_t(64) << 20;
}  // namespace

bool ShapeCache::Key::operator==(const Key& o) const {
    return kind == o.kind && colour == o.colour && width == o.width && height == o.height &&
           std::memcmp(values, o.values, sizeof values) == 0;
}

std::size_t ShapeCache::KeyHash::operator()(const Key& k) const {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&](const void* p, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    };
    mix(&k.kind, sizeof k.kind);
    mix(k.values, sizeof k.values);
    mix(&k.colour, sizeof k.colour);
    mix(&k.width, sizeof k.width);
    mix(&k.height, sizeof k.height);
    return static_cast<std::size_t>(h);
}

ShapeCache::ShapeCache(SDL_Renderer* renderer)
    : renderer_(renderer), shapes_(2048, kMaxBytes, [](Entry& e) { SDL_DestroyTexture(e.texture); }) {
    // Zeroed so that a failed query leaves no flags set, and the folder is then not used.
    SDL_RendererInfo info{};
    if (renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0 && info.name) rendererName_ = info.name;
    // A GPU paints a shape faster than its texture is made from a file and uploaded.
    kept_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

// Floats are written as their bits, 1.0f as " 3f800000", so no rounding merges two shapes. Reading
// and storing both build their key here.
std::string ShapeCache::recipe(const Key& key) const {
    std::string r = "shape " + rendererName_;
    char part[16];
    auto add = [&](uint32_t bits) {
        std::snprintf(part, sizeof part, " %08x", bits);
        r += part;
    };
    add(key.kind);
    for (float v : key.values) {
        uint32_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        add(bits);
    }
    add(key.colour);
    add(uint32_t(key.width));
    add(uint32_t(key.height));
    return r;
}

SDL_Texture* ShapeCache::fromFolder(const Key& key) {
    if (!kept_) return nullptr;
    SDL_Texture* t = textureFromFolder(renderer_, recipe(key), key.width, key.height);
    if (!t) return nullptr;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    shapes_.put(key, Entry{t, frame_}, std::size_t(key.width) * key.height * 4);
    return t;
}

SDL_Texture* ShapeCache::get(const Key& key, const std::function<void()>& paint) {
    if (Entry* e = shapes_.find(key)) {
        e->lastUsed = frame_;
        return e->texture;
    }
    // 24 x 24 = 576 pixels passes, 24 x 23 = 552 does not.
    if (unsupported_ || !renderer_ || key.width * key.height < kMinimumArea) return nullptr;
    auto [it, fresh] = seen_.try_emplace(key, frame_);
    if (fresh) {
        if (SDL_Texture* t = fromFolder(key)) {
            seen_.erase(it);
            return t;
        }
        return nullptr;
    }
    // The entry stays, so a request in the next frame can still paint.
    if (it->second == frame_) return nullptr;  // twice in one frame
    seen_.erase(it);

    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, key.width, key.height);
    if (!t || SDL_SetRenderTarget(renderer_, t) != 0) {
        if (t) SDL_DestroyTexture(t);
        log::infof("Shapes are drawn directly: no texture can be drawn into ({})", SDL_GetError());
        unsupported_ = true;
        return nullptr;
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    // Transparent first, so pixels the shape leaves untouched stay see-through when copied.
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderClear(renderer_);
    paint();
    // Passed no texture, only the renderer, so it comes before the previous target is restored.
    if (kept_) keepTargetInFolder(renderer_, recipe(key), key.width, key.height, "shape");
    SDL_SetRenderTarget(renderer_, previous);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    ++paints_;
    shapes_.put(key, Entry{t, frame_}, std::size_t(key.width) * key.height * 4);
    return t;
}

// A shape first asked for in frame 5 survives the step to 6 and is forgotten at the step to 7,
// unless frame 6 asked again. A texture last used in frame 10 goes when the counter reaches 131.
void ShapeCache::endFrame() {
    ++frame_;
    shapes_.eraseIf([&](const Key&, const Entry& e) { return e.lastUsed + kMaxIdleFrames < frame_; });
    // What was asked for once and not again by now was moving.
    std::erase_if(seen_, [&](const auto& p) { return p.second + 1 < frame_; });
}

}  // namespace pf

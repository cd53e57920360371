/*
 * Keeps ready-made stretched textures for the software renderer, stamped with a frame counter that
 * endFrame advances. A caller tries find first, which looks in memory and then once in the folder.
 * On a miss it gets hold of the source picture and passes it to offer, which stretches only when
 * the key was already asked for in an earlier frame. Returned textures stay owned by the cache.
 */
#include "platform/render/stretch_cache.h"

#include <SDL.h>

#include "platform/render/folder_texture.h"

namespace pf {
namespace {
constexpr std::size_t kMaxBytes = std::size_t(64) << 20;
}  // namespace

std::size_t StretchCache::KeyHash::operator()(const Key& k) const {
    std::size_t h = std::hash<std::string>{}(k.recipe);
    // Each value passes through uint32_t so a negative one is not sign-extended, and the multiply
    // between steps makes the order of fields count.
    for (int v : {k.fromX, k.fromY, k.fromW, k.fromH, k.width, k.height, int(k.tint), k.flip})
        h = (h ^ std::size_t(uint32_t(v))) * 1099511628211ull;
    return h;
}

StretchCache::StretchCache(SDL_Renderer* renderer)
    : renderer_(renderer), copies_(256, kMaxBytes, [](Entry& e) { SDL_DestroyTexture(e.texture); }) {
    SDL_RendererInfo info{};
    enabled_ = renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

// Every field of the key goes into the text, so two crops or tints of one picture get different
// folder entries. The picture's own recipe comes last, after the newline, where its free text
// cannot be mistaken for the numbers.
std::string StretchCache::recipe(const Key& key) {
    return "stretched " + std::to_string(key.fromX) + " " + std::to_string(key.fromY) + " " +
           std::to_string(key.fromW) + " " + std::to_string(key.fromH) + " to " + std::to_string(key.width) + "x" +
           std::to_string(key.height) + " tint " + std::to_string(key.tint) + " flip " + std::to_string(key.flip) +
           "\n" + key.recipe;
}

SDL_Texture* StretchCache::find(const Key& key) {
    if (!enabled_) return nullptr;
    if (Entry* e = copies_.find(key)) {
        e->lastUsed = frame_;
        return e->texture;
    }
    if (asked_.count(key)) return nullptr;  // looked for in the folder already
    SDL_Texture* t = fromFolder(key);
    // Missed at frame 10, the key is stamped 10. An offer in frame 10 is turned down, one in frame
    // 11 stretches, and without one the stamp goes when the counter reaches 12.
    if (!t) asked_.emplace(key, frame_);
    return t;
}

SDL_Texture* StretchCache::fromFolder(const Key& key) {
    SDL_Texture* t = textureFromFolder(renderer_, recipe(key), key.width, key.height);
    if (!t) return nullptr;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
    copies_.put(key, Entry{t, frame_}, std::size_t(key.width) * key.height * 4);
    return t;
}

SDL_Texture* StretchCache::offer(const Key& key, SDL_Texture* source) {
    if (!enabled_ || !source) return nullptr;
    auto it = asked_.find(key);
    if (it == asked_.end()) {
        asked_.emplace(key, frame_);
        return nullptr;
    }
    if (it->second == frame_) return nullptr;  // twice in one frame, not yet twice over frames
    // Forgotten before stretching, so if that fails the key starts over with another look in the
    // folder.
    asked_.erase(it);
    return stretch(key, source);
}

SDL_Texture* StretchCache::stretch(const Key& key, SDL_Texture* source) {
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, key.width, key.height);
    if (!t) return nullptr;
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    if (SDL_SetRenderTarget(renderer_, t) != 0) {
        SDL_DestroyTexture(t);
        return nullptr;
    }
    // The same stretch the window would have had, into a texture of the drawn size.
    SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
    // Red is the lowest byte: tint 0xFF8000 gives red 0, green 128, blue 255.
    SDL_SetTextureColorMod(source, Uint8(key.tint), Uint8(key.tint >> 8), Uint8(key.tint >> 16));
    SDL_SetTextureAlphaMod(source, 255);
    const SDL_Rect from{key.fromX, key.fromY, key.fromW, key.fromH};
    const SDL_Rect to{0, 0, key.width, key.height};
    SDL_RenderCopyEx(renderer_, source, &from, &to, 0, nullptr, static_cast<SDL_RendererFlip>(key.flip));
    // Has to run while the new texture is still the render target, since the call is given the
    // renderer and not the texture.
    keepTargetInFolder(renderer_, recipe(key), key.width, key.height, "stretched");
    SDL_SetRenderTarget(renderer_, previous);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
    ++stretches_;
    copies_.put(key, Entry{t, frame_}, std::size_t(key.width) * key.height * 4);
    return t;
}

void StretchCache::endFrame() {
    ++frame_;
    // A copy last used in frame 10 survives through frame 130 and goes at 131.
    copies_.eraseIf([&](const Key&, const Entry& e) { return e.lastUsed + kMaxIdleFrames < frame_; });
    std::erase_if(asked_, [&](const auto& p) { return p.second + 1 < frame_; });
}

}  // namespace pf

/*
 * Copies pictures between the cache folder and SDL as RGBA32 bytes, one function for each
 * direction. Both return before touching the renderer when no folder is set.
 */
#include "platform/render/folder_texture.h"

#include <SDL.h>

#include <cstdint>

#include "platform/render/art_cache.h"
#include "platform/render/texture.h"

namespace pf {

SDL_Texture* textureFromFolder(SDL_Renderer* renderer, const std::string& recipe, int width, int height) {
    if (ArtCache::folder().empty()) return nullptr;
    SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (!t) return nullptr;
    void* pixels = nullptr;
    int pitch = 0;
    bool ok = SDL_LockTexture(t, nullptr, &pixels, &pitch) == 0;
    if (ok) {
        ok = ArtCache::storedInto(recipe, width, height, static_cast<uint8_t*>(pixels), pitch);
        SDL_UnlockTexture(t);
    }
    // A new streaming texture has undefined pixels, so one that was not filled is destroyed
    // instead of returned.
    if (!ok) {
        SDL_DestroyTexture(t);
        return nullptr;
    }
    return t;
}

void keepTargetInFolder(SDL_Renderer* renderer, const std::string& recipe, int width, int height, const char* name) {
    if (ArtCache::folder().empty()) return;
    auto picture = Texture::CreateUninitialized(width, height);
    // Reads whichever target is bound, so call this before switching back. Rows are packed at four
    // bytes a pixel.
    if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, picture->data(), width * 4) != 0) return;
    picture->name = name;
    ArtCache::keep(recipe, *picture);
}

}  // namespace pf

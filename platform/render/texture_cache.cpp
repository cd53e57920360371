/*
 * Turns pictures and text lines into SDL textures and reuses them until their content changes or
 * the cache drops them. TextureCache looks a picture up by address, then compares version, size
 * and sampled pixels to decide between reuse, refill and a new texture. TextTextureCache looks up
 * by content, so its entries never go stale and leave only through the cache's limits.
 */
#include "platform/render/texture_cache.h"

#include <SDL.h>

#include "platform/log/log.h"
#include "platform/render/texture.h"
#include "platform/text/text_layout.h"

namespace pf {
namespace {

// One picture of the largest decodable size, 8192x8192, takes 256 MiB, half of this.
constexpr std::size_t kMaxTextureBytes = std::size_t(512) << 20;
constexpr std::size_t kMaxTextBytes = std::size_t(64) << 20;

}  // namespace

uint64_t TextureCache::fingerprint(const Texture& t) {
    const uint32_t* p = t.pixels32();
    const std::size_t n = std::size_t(t.width()) * t.height();
    uint64_t h = 1469598103934665603ull ^ (uint64_t(t.width()) << 32 | uint32_t(t.height()));
    if (n == 0) return h;
    constexpr int kSamples = 16;
    for (int i = 0; i < kSamples; ++i) {
        // Spreads the samples evenly from the first pixel to the last: for 100 pixels the indices
        // run 0, 6, 13 and so on to 99. Pictures under 16 pixels have some sampled twice.
        std::size_t idx = (n - 1) * i / (kSamples - 1);
        h = (h ^ p[idx]) * 1099511628211ull;
    }
    return h;
}

TextureCache::TextureCache(SDL_Renderer* renderer)
    : renderer_(renderer), entries_(4096, kMaxTextureBytes, [](Entry& e) { SDL_DestroyTexture(e.texture); }) {}

SDL_Texture* TextureCache::get(const Texture& tex) {
    if (tex.width() <= 0 || tex.height() <= 0) return nullptr;
    // Reading the pixels paints a deferred picture, so the version compared below is the one it
    // has after painting.
    uint64_t fp = fingerprint(tex);
    Entry* e = entries_.find(&tex);
    if (e && e->version == tex.version() && e->width == tex.width() && e->height == tex.height() &&
        e->fingerprint == fp) {
        e->lastUsed = frame_;
        return e->texture;
    }
    // An SDL texture's size is fixed, so a resized picture needs a new one; a change of pixels
    // alone refills the existing texture.
    if (e && (e->width != tex.width() || e->height != tex.height())) {
        entries_.erase(&tex);
        e = nullptr;
    }
    if (!e) {
        SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, tex.width(),
                                           tex.height());
        if (!t) {
            log::errorf("Texture '{}' ({}x{}) could not be uploaded: {}", tex.name, tex.width(), tex.height(),
                        SDL_GetError());
            return nullptr;
        }
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
        Entry fresh;
        fresh.texture = t;
        fresh.width = tex.width();
        fresh.height = tex.height();
        e = &entries_.put(&tex, fresh, tex.byteSize());
    }
    if (SDL_UpdateTexture(e->texture, nullptr, tex.data(), tex.width() * 4) != 0)
        log::errorf("Texture '{}' could not be updated: {}", tex.name, SDL_GetError());
    ++uploads_;
    e->opaque = true;
    // Looks at alpha bytes only and stops at the first that is not full, so the whole picture is
    // scanned only when it is opaque.
    for (std::size_t i = 3; i < tex.byteSize(); i += 4)
        if (tex.data()[i] != 255) {
            e->opaque = false;
            break;
        }
    e->version = tex.version();
    e->fingerprint = fp;
    e->lastUsed = frame_;
    return e->texture;
}

void TextureCache::endFrame() {
    ++frame_;
    // The key is ignored and must not be dereferenced here, as its Texture may already be
    // destroyed.
    entries_.eraseIf([&](const Texture*, const Entry& e) { return e.lastUsed + kMaxIdleFrames < frame_; });
}

std::size_t TextTextureCache::KeyHash::operator()(const Key& k) const {
    std::size_t h = std::hash<std::string>()(k.text);
    // The shift by 1 leaves the lowest bit to bold. Overlapping bits merely cost an extra
    // comparison, since equality of keys decides a match.
    h ^= (std::size_t(k.pixelSize) << 1 ^ std::size_t(k.lineHeight) << 17 ^ std::size_t(k.bold) ^
          std::size_t(k.rightToLeft) << 9) +
         0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return h;
}

TextTextureCache::TextTextureCache(SDL_Renderer* renderer)
    : renderer_(renderer), entries_(1024, kMaxTextBytes, [](Line& l) { SDL_DestroyTexture(l.texture); }) {}

// The result points at the cached entry, so use it before asking for another line, which may evict
// it.
const TextTextureCache::Line* TextTextureCache::get(const TextBlock& block, const TextLine& line) {
    if (line.width <= 0) return nullptr;
    Key key{line.utf8, block.pixelSize, block.lineHeight, block.bold, line.rightToLeft};
    if (Line* hit = entries_.find(key)) return hit;
    SDL_Surface* s = TextLayout::renderLine(block, line);
    if (!s) return nullptr;
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, s);
    Line l{t, s->w, s->h};
    // Freed before t is checked, so the failure path releases it too; the size was copied out just
    // above.
    SDL_FreeSurface(s);
    if (!t) {
        log::errorf("Text could not be uploaded: {}", SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    ++renders_;
    return &entries_.put(std::move(key), l, std::size_t(l.width) * l.height * 4);
}

}  // namespace pf

#pragma once
// Opaque pictures drawn stretched, for the software renderer: it stretches pixel by pixel, a
// window-wide backdrop in several milliseconds, where a copy of the same size takes a fraction
// of one. A picture drawn at one size and tint frame after frame is stretched once into a
// texture of that size and copied from then on. Only pictures the art cache names qualify: their
// recipe says what they show, so the stretched copy is kept in the picture cache folder too and
// the next run's first frame neither reads the picture nor stretches it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "platform/render/texture_cache_lru.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace pf {

class StretchCache {
public:
    struct Key {
        std::string recipe;                              // the picture's
        int fromX = 0, fromY = 0, fromW = 0, fromH = 0;  // the part of it drawn, in its pixels
        int width = 0, height = 0;                       // the size it is drawn at, in window pixels
        uint32_t tint = 0;                               // colour modulation, RGB bytes
        int flip = 0;                                    // SDL_RendererFlip
        bool operator==(const Key& o) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const;
    };

    static constexpr uint64_t kMaxIdleFrames = 120;
    // Smaller pictures stretch quickly enough, and would crowd the folder.
    static constexpr int kMinimumArea = 256 * 256;

    explicit StretchCache(SDL_Renderer* renderer);
    StretchCache(const StretchCache&) = delete;
    StretchCache& operator=(const StretchCache&) = delete;

    // Only with the software renderer: a GPU stretches as fast as it copies.
    bool enabled() const { return enabled_; }
    // The stretched copy when there is one, in memory or (the first time it is asked for) in the
    // folder; nullptr otherwise.
    SDL_Texture* find(const Key& key);
    // For a picture found nowhere, drawn from `source` this frame: nullptr the first frame it is
    // asked for, so what is drawn at a new size every frame is never kept; the stretched copy
    // from the second on. Changes the render target and `source`'s blend mode and modulation.
    SDL_Texture* offer(const Key& key, SDL_Texture* source);
    void endFrame();

    std::size_t size() const { return copies_.size(); }
    uint64_t stretches() const { return stretches_; }

private:
    struct Entry {
        SDL_Texture* texture = nullptr;
        uint64_t lastUsed = 0;
    };
    static std::string recipe(const Key& key);
    SDL_Texture* fromFolder(const Key& key);
    SDL_Texture* stretch(const Key& key, SDL_Texture* source);

    SDL_Renderer* renderer_;
    bool enabled_ = false;
    LruCache<Key, Entry, KeyHash> copies_;
    std::unordered_map<Key, uint64_t, KeyHash> asked_;  // not kept yet: the frame first asked
    uint64_t frame_ = 0;
    uint64_t stretches_ = 0;
};

}  // namespace pf

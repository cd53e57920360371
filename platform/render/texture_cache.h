#pragma once
// GPU copies owned by one SDL_Renderer: uploaded pf::Texture pixels and rasterised text lines.
// Both are bounded least-recently-used caches.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/render/texture_cache_lru.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace pf {

class Texture;
struct TextBlock;
struct TextLine;

class TextureCache {
public:
    // An upload nobody drew for this many frames is dropped: its Texture may be gone.
    static constexpr uint64_t kMaxIdleFrames = 120;

    explicit TextureCache(SDL_Renderer* renderer);
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The upload of `tex`, re-uploaded when its version, size or contents moved on.
    // nullptr for an empty texture or when the upload fails.
    SDL_Texture* get(const Texture& tex);
    // Whether the picture last uploaded for `tex` has no transparent pixel.
    bool opaque(const Texture& tex) {
        Entry* e = entries_.find(&tex);
        return e && e->opaque;
    }
    // Advances the frame clock and drops idle uploads.
    void endFrame();

    std::size_t size() const { return entries_.size(); }
    uint64_t uploads() const { return uploads_; }

    // A handful of sampled pixels: cheap each frame, and enough to notice that a different
    // image now lives at an address whose old Texture was freed.
    static uint64_t fingerprint(const Texture& tex);

private:
    struct Entry {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        uint64_t version = 0;
        uint64_t fingerprint = 0;
        uint64_t lastUsed = 0;
        bool opaque = false;  // every pixel has full alpha
    };
    SDL_Renderer* renderer_;
    // Keyed by address: a new Texture at a freed one's address is told apart by the fingerprint.
    LruCache<const Texture*, Entry> entries_;
    uint64_t frame_ = 0;
    uint64_t uploads_ = 0;
};

class TextTextureCache {
public:
    struct Line {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
    };

    explicit TextTextureCache(SDL_Renderer* renderer);
    TextTextureCache(const TextTextureCache&) = delete;
    TextTextureCache& operator=(const TextTextureCache&) = delete;

    // The line rendered white (tint with colour and alpha mods); nullptr for a blank line.
    const Line* get(const TextBlock& block, const TextLine& line);

    std::size_t size() const { return entries_.size(); }
    uint64_t renders() const { return renders_; }

private:
    struct Key {
        std::string text;
        int pixelSize;
        int lineHeight;
        bool bold;
        bool rightToLeft;  // the same reading order shows differently in the other direction
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const;
    };
    SDL_Renderer* renderer_;
    LruCache<Key, Line, KeyHash> entries_;
    uint64_t renders_ = 0;
};

}  // namespace pf

#pragma once
// Edge-smoothed plates, discs and rings that are drawn alike frame after frame, painted once
// into a texture of their own and copied from then on: the software renderer copies pixels many
// times faster than it fills triangles with interpolated colours. Drawing in software with a
// picture cache folder, what one run painted the next run reads back, so even its first frame
// only copies.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>

#include "platform/render/texture_cache_lru.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace pf {

class ShapeCache {
public:
    // What a shape looks like, in window pixels relative to the texture's top-left pixel.
    struct Key {
        uint32_t kind = 0;
        float values[6] = {};  // the shape's geometry, bit for bit
        uint32_t colour = 0;   // RGBA bytes
        int width = 0, height = 0;
        bool operator==(const Key& o) const;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const;
    };

    // An upload nobody drew for this many frames is dropped.
    static constexpr uint64_t kMaxIdleFrames = 120;
    // Shapes smaller than this many pixels are drawn directly: setting up a copy costs as much.
    static constexpr int kMinimumArea = 24 * 24;

    explicit ShapeCache(SDL_Renderer* renderer);
    ShapeCache(const ShapeCache&) = delete;
    ShapeCache& operator=(const ShapeCache&) = delete;

    // The painted shape, or nullptr when it should be drawn directly this time: a shape is
    // painted only the second frame it is asked for (or read from the folder at the first), so
    // one that moves or grows every frame never pays for a texture. `paint` draws it into the
    // texture made current for it.
    SDL_Texture* get(const Key& key, const std::function<void()>& paint);
    void endFrame();

    std::size_t size() const { return shapes_.size(); }
    uint64_t paints() const { return paints_; }

private:
    struct Entry {
        SDL_Texture* texture = nullptr;
        uint64_t lastUsed = 0;
    };
    // Renderers smooth edges each in their own way: their pictures are kept apart.
    std::string recipe(const Key& key) const;
    SDL_Texture* fromFolder(const Key& key);

    SDL_Renderer* renderer_;
    std::string rendererName_;
    bool kept_ = false;  // kept in the picture cache folder between runs
    LruCache<Key, Entry, KeyHash> shapes_;
    std::unordered_map<Key, uint64_t, KeyHash> seen_;  // asked for, not painted yet: frame asked
    uint64_t frame_ = 0;
    uint64_t paints_ = 0;
    bool unsupported_ = false;
};

}  // namespace pf

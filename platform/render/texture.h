#pragma once
// CPU-side RGBA8 image: what logos, flags, rings and frame merges draw into. The renderer
// re-uploads a texture to the GPU when its version() has moved since the last upload.
#include "platform/core/math.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace pf {

class Texture {
public:
    // Images wider or taller than this are refused when decoded.
    static constexpr int kMaxSide = 8192;

    // width x height pixels of transparent black; negative sizes become 0.
    Texture(int width, int height);
    static std::shared_ptr<Texture> Create(int width, int height);
    // The same size with pixels left as they come, for a caller that writes every one of them
    // before anything reads them (skips clearing what is overwritten anyway).
    static std::shared_ptr<Texture> CreateUninitialized(int width, int height);
    // A picture whose pixels `paint` writes into it (starting transparent) when anything first
    // reads or draws them, for pictures that may never be shown. A copy made before that paints
    // its own. The first read must not race another thread's.
    static std::shared_ptr<Texture> CreateDeferred(int width, int height, std::function<void(Texture&)> paint);
    // Whether the pixels are still to be painted.
    bool deferred() const { return paint_ != nullptr; }

    int width() const { return width_; }
    int height() const { return height_; }

    // (0,0) is the top-left pixel, y grows downwards, as in data().
    // Coordinates outside the image are clamped to the nearest edge pixel.
    Color GetPixel(int x, int y) const;
    // Writes outside the image are ignored. Components are clamped to 0..1.
    void SetPixel(int x, int y, Color c);
    // Row-major from the top row; width()*height() entries.
    std::vector<Color> GetPixels() const;
    // Returns false (and logs) when the count is not width()*height().
    bool SetPixels(const std::vector<Color>& pixels);

    // Row-major, row 0 = top, 4 bytes per pixel in memory order R,G,B,A.
    uint8_t* data() { return settled().data(); }
    const uint8_t* data() const { return settled().data(); }
    std::size_t byteSize() const { return settled().size(); }
    // The same memory as 32-bit words (byte order as data(), so R is the low byte on little-endian).
    uint32_t* pixels32() { return reinterpret_cast<uint32_t*>(settled().data()); }
    const uint32_t* pixels32() const { return reinterpret_cast<const uint32_t*>(settled().data()); }

    // Marks the pixels as changed.
    void Apply() { ++version_; }
    uint64_t version() const { return version_; }
    // Unique to this object for the life of the process, unlike its address; a copy gets its own.
    uint64_t serial() const { return serial_.value; }

    // PNG or JPEG (and whatever else the image library reads). On failure returns nullptr,
    // writes one error line to the log and, when `error` is given, the same text there.
    // maxSide > 0 scales the picture down so its longer side is at most maxSide.
    static std::shared_ptr<Texture> LoadImage(std::span<const uint8_t> bytes, std::string* error = nullptr,
                                              int maxSide = 0);
    static std::shared_ptr<Texture> LoadFromFile(const std::string& path, std::string* error = nullptr);
    static std::shared_ptr<Texture> LoadFromFile(const std::string& path, int maxSide,
                                                 std::string* error = nullptr);

    // A PNG file in memory; empty (and logged) on failure.
    std::vector<uint8_t> EncodeToPNG() const;

    // A linearly filtered copy of newWidth x newHeight; nullptr (and logged) for sizes < 1.
    std::shared_ptr<Texture> Resized(int newWidth, int newHeight) const;

    std::string name;

    // What the art cache made this picture from, while its pixels are still as made: empty for
    // other pictures, and once the pixels have been marked changed (Apply).
    const std::string& recipe() const;
    void setRecipe(std::string recipe) {
        recipe_ = std::move(recipe);
        recipeVersion_ = version_;
    }

private:
    // Leaves bytes unset when a vector is sized, so only the constructors that should clear do.
    template <class T>
    struct UnsetAllocator : std::allocator<T> {
        template <class U>
        struct rebind {
            using other = UnsetAllocator<U>;
        };
        UnsetAllocator() = default;
        template <class U>
        UnsetAllocator(const UnsetAllocator<U>&) noexcept {}
        template <class U>
        void construct(U* p) noexcept {
            ::new (static_cast<void*>(p)) U;
        }
        template <class U, class... Args>
        void construct(U* p, Args&&... args) {
            ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
        }
    };
    struct Unset {};
    Texture(int width, int height, Unset);
    using Bytes = std::vector<uint8_t, UnsetAllocator<uint8_t>>;
    // The pixels, painted first when they are still to be.
    Bytes& settled() const {
        if (paint_) [[unlikely]] paintNow();
        return bytes_;
    }
    void paintNow() const;

    int width_ = 0;
    int height_ = 0;
    uint64_t version_ = 0;
    std::string recipe_;
    uint64_t recipeVersion_ = 0;
    struct Serial {
        static uint64_t next();
        uint64_t value = next();
        Serial() = default;
        Serial(const Serial&) : value(next()) {}
        Serial& operator=(const Serial&) {
            value = next();
            return *this;
        }
    };
    Serial serial_;
    // Filled on first use for a deferred picture, hence mutable.
    mutable Bytes bytes_;
    mutable std::shared_ptr<const std::function<void(Texture&)>> paint_;
};

}  // namespace pf

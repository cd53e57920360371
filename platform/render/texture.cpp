/*
 * Holds pictures as RGBA bytes in memory, and loads, resizes and encodes them. Both loading routes
 * meet in decode, which checks the declared size, runs the image library, converts to RGBA and
 * shrinks the result if asked; the reason for a failure travels back in a string that the public
 * loader logs. Pixel access goes through settled(), which first runs the painter of a deferred
 * picture. Writing pixels does not move version(), so whoever changes them calls Apply()
 * afterwards.
 */
#include "platform/render/texture.h"

#include "platform/log/log.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>

namespace pf {
namespace {

// SDL_PIXELFORMAT_RGBA32 is the byte-order R,G,B,A format on any endianness.
constexpr Uint32 kFormat = SDL_PIXELFORMAT_RGBA32;

// call_once lets several threads load pictures at the same time while the library is started by
// one of them. A failed start is logged once, and the decoding or encoding that follows reports
// its own error.
void ensureImageLibrary() {
    static std::once_flag once;
    std::call_once(once, [] {
        constexpr int wanted = IMG_INIT_PNG | IMG_INIT_JPG;
        if ((IMG_Init(wanted) & wanted) != wanted)
            log::errorf("Image library could not start PNG and JPEG support: {}", SDL_GetError());
    });
}

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// A surface viewing the texture's bytes; no copy.
SurfacePtr wrap(const Texture& t) {
    // data() paints a deferred picture before its address is taken. The surface borrows that
    // memory, so it must be gone before the texture is destroyed or its bytes are reallocated. The
    // cast is there because SDL takes a non-const pointer even for a surface that is only read.
    return SurfacePtr(SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(t.data()), t.width(), t.height(),
                                                         32, t.width() * 4, kFormat));
}

uint8_t toByte(float v) { return static_cast<uint8_t>(std::lround(Clamp01(v) * 255.0f)); }

// Assembled by shifts, so the result does not depend on the machine's byte order: 00 00 04 00
// reads as 1024.
uint32_t readBE32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

struct Size {
    uint32_t w, h;
};

// The size a PNG or JPEG declares before its pixel data, so a hostile header cannot make the
// decoder allocate gigabytes. nullopt when the format is not recognised here.
std::optional<Size> declaredSize(std::span<const uint8_t> b) {
    static constexpr uint8_t pngSig[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    // After the 8 signature bytes come a 4-byte chunk length and the chunk type at 12, then width
    // at 16 and height at 20. Reading both takes 24 bytes, hence the minimum.
    if (b.size() >= 24 && std::memcmp(b.data(), pngSig, 8) == 0 && std::memcmp(b.data() + 12, "IHDR", 4) == 0)
        return Size{readBE32(b.data() + 16), readBE32(b.data() + 20)};

    if (b.size() < 4 || b[0] != 0xFF || b[1] != 0xD8) return std::nullopt;
    // JPEG: walk the marker segments up to the frame header.
    std::size_t i = 2;
    // At the top of each round i stands on the 0xFF that starts a marker; anything else there
    // means the data is not laid out as expected and the walk gives up.
    while (i + 1 < b.size()) {
        if (b[i] != 0xFF) return std::nullopt;
        uint8_t m = b[i + 1];
        if (m == 0xFF) { ++i; continue; }  // fill byte
        i += 2;
        if (m == 0x01 || (m >= 0xD0 && m <= 0xD8)) continue;  // markers without a length
        if (m == 0xD9 || m == 0xDA) return std::nullopt;      // no frame header before the scan
        if (i + 2 > b.size()) return std::nullopt;
        // The length counts its own two bytes, so a value below 2 is malformed, and adding it to i
        // from here lands exactly on the next marker.
        std::size_t len = (std::size_t(b[i]) << 8) | b[i + 1];
        if (len < 2) return std::nullopt;
        // C4, C8 and CC lie in the same range but are not frame headers: they stand for Huffman
        // tables, a reserved code and arithmetic coding conditions.
        bool frame = m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
        if (frame) {
            // A frame segment holds the length (2 bytes), the sample precision (1), the height (2)
            // and the width (2), so 7 bytes must be present. Height comes before width: 04 38 07
            // 80 is 1080 high and 1920 wide.
            if (i + 7 > b.size()) return std::nullopt;
            uint32_t h = (uint32_t(b[i + 3]) << 8) | b[i + 4];
            uint32_t w = (uint32_t(b[i + 5]) << 8) | b[i + 6];
            return Size{w, h};
        }
        i += len;
    }
    return std::nullopt;
}

std::string tooLarge(uint64_t w, uint64_t h) {
    return fmt::format("Image is too large: {}x{} (limit {})", w, h, Texture::kMaxSide);
}

void fail(std::string message, std::string* error) {
    // Logged before the string is moved into the caller's error.
    log::error(message);
    if (error) *error = std::move(message);
}

// The converted surface is a new one freed here; the decoded one stays with the caller.
std::shared_ptr<Texture> fromSurface(SDL_Surface* decoded, std::string& why) {
    SurfacePtr rgba(SDL_ConvertSurfaceFormat(decoded, kFormat, 0));
    if (!rgba) {
        why = fmt::format("Could not convert image: {}", SDL_GetError());
        return nullptr;
    }
    auto tex = Texture::Create(rgba->w, rgba->h);
    if (SDL_MUSTLOCK(rgba.get())) SDL_LockSurface(rgba.get());
    const auto* src = static_cast<const uint8_t*>(rgba->pixels);
    const std::size_t row = std::size_t(rgba->w) * 4;
    // Copied row by row because a surface may pad its rows: pitch can be larger than width times
    // 4, while the texture's rows are packed.
    for (int y = 0; y < rgba->h; ++y) std::memcpy(tex->data() + y * row, src + std::size_t(y) * rgba->pitch, row);
    if (SDL_MUSTLOCK(rgba.get())) SDL_UnlockSurface(rgba.get());
    return tex;
}

std::shared_ptr<Texture> fitWithin(std::shared_ptr<Texture> tex, int maxSide) {
    int longer = std::max(tex->width(), tex->height());
    // Zero or less means no limit, and a picture already small enough is returned as it is, so
    // nothing is ever enlarged.
    if (maxSide <= 0 || longer <= maxSide) return tex;
    double scale = double(maxSide) / longer;
    // A 4000x3000 picture limited to 1024 has scale 0.256 and becomes 1024x768. The floor of 1 is
    // for thin pictures: 8000x2 would otherwise round to a height of 0, which Resized refuses.
    int w = std::max(1, int(std::lround(tex->width() * scale)));
    int h = std::max(1, int(std::lround(tex->height() * scale)));
    auto scaled = tex->Resized(w, h);
    if (scaled) scaled->name = tex->name;
    return scaled;
}

// Decodes without logging; on failure `why` holds the one line to report.
std::shared_ptr<Texture> decode(std::span<const uint8_t> bytes, int maxSide, std::string& why) {
    if (bytes.empty()) {
        why = "Could not decode image: no data";
        return nullptr;
    }
    // Compared as unsigned, since a declared side above INT_MAX would turn negative as an int and
    // pass the limit.
    if (auto size = declaredSize(bytes);
        size && (size->w > uint32_t(Texture::kMaxSide) || size->h > uint32_t(Texture::kMaxSide))) {
        why = tooLarge(size->w, size->h);
        return nullptr;
    }
    ensureImageLibrary();
    // SDL takes the length as an int, so it is capped rather than allowed to wrap to a negative
    // number.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(std::min<std::size_t>(bytes.size(), INT32_MAX)));
    // The 1 hands rw over to the library, which closes it on failure as well.
    SurfacePtr decoded(rw ? IMG_Load_RW(rw, 1) : nullptr);
    if (!decoded) {
        why = fmt::format("Could not decode image: {}", SDL_GetError());
        return nullptr;
    }
    // Formats whose size was not read up front are checked once decoded.
    if (decoded->w > Texture::kMaxSide || decoded->h > Texture::kMaxSide) {
        why = tooLarge(decoded->w, decoded->h);
        return nullptr;
    }
    auto tex = fromSurface(decoded.get(), why);
    if (!tex) return nullptr;
    tex = fitWithin(std::move(tex), maxSide);
    if (!tex) why = "Could not scale the decoded image";
    return tex;
}

// Growable in-memory sink for the PNG writer.
struct MemoryWriter {
    std::vector<uint8_t>* out;
    std::size_t pos = 0;
};

MemoryWriter& writerOf(SDL_RWops* rw) { return *static_cast<MemoryWriter*>(rw->hidden.unknown.data1); }

Sint64 SDLCALL memSize(SDL_RWops* rw) { return Sint64(writerOf(rw).out->size()); }
// A position past the end is accepted; the buffer does not grow until memWrite is called there,
// and the gap is then filled with zeros.
Sint64 SDLCALL memSeek(SDL_RWops* rw, Sint64 offset, int whence) {
    auto& w = writerOf(rw);
    Sint64 base = whence == RW_SEEK_SET ? 0 : whence == RW_SEEK_CUR ? Sint64(w.pos) : Sint64(w.out->size());
    Sint64 p = base + offset;
    if (p < 0) return SDL_SetError("Seek before the start of the buffer");
    w.pos = std::size_t(p);
    return p;
}
// The sink is write-only, and 0 tells SDL that no object was read.
size_t SDLCALL memRead(SDL_RWops*, void*, size_t, size_t) { return 0; }
size_t SDLCALL memWrite(SDL_RWops* rw, const void* ptr, size_t size, size_t num) {
    auto& w = writerOf(rw);
    std::size_t n = size * num;
    // Grows only by what reaches past the end, so a write after seeking back overwrites in place:
    // 20 bytes at position 90 of a 100-byte buffer leave 110.
    if (w.pos + n > w.out->size()) w.out->resize(w.pos + n);
    std::memcpy(w.out->data() + w.pos, ptr, n);
    w.pos += n;
    // SDL expects the number of objects written, not bytes.
    return num;
}
// Frees just the SDL handle; the writer and its vector belong to EncodeToPNG.
int SDLCALL memClose(SDL_RWops* rw) {
    SDL_FreeRW(rw);
    return 0;
}

}  // namespace

// Relaxed order is enough, because callers need distinct numbers and synchronise nothing else
// through the counter.
uint64_t Texture::Serial::next() {
    static std::atomic<uint64_t> counter{1};
    return counter.fetch_add(1, std::memory_order_relaxed);
}

// The byte count is computed from the members, which works because width_ and height_ are declared
// before bytes_ and so are set first. Widening to size_t before multiplying keeps large sizes from
// overflowing int.
Texture::Texture(int width, int height)
    : width_(std::max(0, width)), height_(std::max(0, height)),
      bytes_(std::size_t(width_) * std::size_t(height_) * 4, 0) {}

// Without the explicit 0 the vector default-constructs its elements through UnsetAllocator, which
// leaves them unwritten.
Texture::Texture(int width, int height, Unset)
    : width_(std::max(0, width)), height_(std::max(0, height)),
      bytes_(std::size_t(width_) * std::size_t(height_) * 4) {}

std::shared_ptr<Texture> Texture::Create(int width, int height) { return std::make_shared<Texture>(width, height); }

std::shared_ptr<Texture> Texture::CreateUninitialized(int width, int height) {
    // make_shared cannot reach the private constructor, so the object is built with new.
    return std::shared_ptr<Texture>(new Texture(width, height, Unset{}));
}

std::shared_ptr<Texture> Texture::CreateDeferred(int width, int height, std::function<void(Texture&)> paint) {
    // Built as 0x0 so that no pixel memory is taken until paintNow; the real size is set right
    // after, so width() and height() answer without painting.
    auto tex = std::shared_ptr<Texture>(new Texture(0, 0, Unset{}));
    tex->width_ = std::max(0, width);
    tex->height_ = std::max(0, height);
    // The painter is held by shared pointer, so copying an unpainted texture shares it, and each
    // copy still fills its own bytes. Without a painter the picture is simply transparent from the
    // start.
    if (paint) tex->paint_ = std::make_shared<const std::function<void(Texture&)>>(std::move(paint));
    else tex->bytes_.assign(std::size_t(tex->width_) * std::size_t(tex->height_) * 4, 0);
    return tex;
}

// Apply() moves version_ away from recipeVersion_, which retires the recipe without erasing it.
// The static empty string gives the returned reference something lasting to refer to.
const std::string& Texture::recipe() const {
    static const std::string none;
    return version_ == recipeVersion_ ? recipe_ : none;
}

void Texture::paintNow() const {
    // Taken first: the painter reads and writes these very pixels.
    const auto paint = std::move(paint_);
    // With paint_ empty, the painter's own calls to data() or SetPixel get the bytes directly
    // instead of entering paintNow again.
    paint_.reset();
    bytes_.assign(std::size_t(width_) * std::size_t(height_) * 4, 0);
    (*paint)(const_cast<Texture&>(*this));
}

Color Texture::GetPixel(int x, int y) const {
    // Has to come before the indexing: an unpainted picture already has its size but no bytes.
    settled();
    // An empty picture has no edge pixel to clamp to, and std::clamp needs an upper bound not
    // below the lower one.
    if (width_ == 0 || height_ == 0) return Color::clear();
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    const uint8_t* p = bytes_.data() + (std::size_t(y) * width_ + x) * 4;
    return Color::FromBytes(p[0], p[1], p[2], p[3]);
}

void Texture::SetPixel(int x, int y, Color c) {
    // Painting clears the whole picture, so a pixel written before it would be lost.
    settled();
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint8_t* p = bytes_.data() + (std::size_t(y) * width_ + x) * 4;
    p[0] = toByte(c.r);
    p[1] = toByte(c.g);
    p[2] = toByte(c.b);
    p[3] = toByte(c.a);
}

std::vector<Color> Texture::GetPixels() const {
    settled();
    std::vector<Color> out;
    out.reserve(bytes_.size() / 4);
    for (std::size_t i = 0; i < bytes_.size(); i += 4)
        out.push_back(Color::FromBytes(bytes_[i], bytes_[i + 1], bytes_[i + 2], bytes_[i + 3]));
    return out;
}

bool Texture::SetPixels(const std::vector<Color>& pixels) {
    settled();
    // Checked before the first write, so a wrong count leaves the picture untouched.
    if (pixels.size() != bytes_.size() / 4) {
        log::errorf("Texture {}: SetPixels got {} colours for {}x{} pixels", name, pixels.size(), width_, height_);
        return false;
    }
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        bytes_[i * 4 + 0] = toByte(pixels[i].r);
        bytes_[i * 4 + 1] = toByte(pixels[i].g);
        bytes_[i * 4 + 2] = toByte(pixels[i].b);
        bytes_[i * 4 + 3] = toByte(pixels[i].a);
    }
    return true;
}

std::shared_ptr<Texture> Texture::LoadImage(std::span<const uint8_t> bytes, std::string* error, int maxSide) {
    std::string why;
    auto tex = decode(bytes, maxSide, why);
    if (!tex) fail(std::move(why), error);
    return tex;
}

std::shared_ptr<Texture> Texture::LoadFromFile(const std::string& path, std::string* error) {
    return LoadFromFile(path, 0, error);
}

std::shared_ptr<Texture> Texture::LoadFromFile(const std::string& path, int maxSide, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        fail(fmt::format("Could not open image file: {}", path), error);
        return nullptr;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string why;
    auto tex = decode(bytes, maxSide, why);
    // Calls decode itself rather than LoadImage so that the one logged line can name the path. On
    // success the name is the file name without folder and extension: flags/fr.png gives fr.
    if (!tex) fail(fmt::format("{} ({})", why, path), error);
    else tex->name = std::filesystem::path(path).stem().string();
    return tex;
}

std::vector<uint8_t> Texture::EncodeToPNG() const {
    settled();
    std::vector<uint8_t> out;
    if (width_ == 0 || height_ == 0) {
        log::errorf("Texture {}: cannot encode an empty image", name);
        return out;
    }
    ensureImageLibrary();
    SurfacePtr surface = wrap(*this);
    SDL_RWops* rw = surface ? SDL_AllocRW() : nullptr;
    if (!rw) {
        log::errorf("Texture {}: could not prepare PNG encoding: {}", name, SDL_GetError());
        return out;
    }
    // Lives on this stack frame, so rw must be closed before returning; the 1 passed to
    // IMG_SavePNG_RW sees to that.
    MemoryWriter writer{&out};
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = &writer;
    rw->size = memSize;
    rw->seek = memSeek;
    rw->read = memRead;
    rw->write = memWrite;
    rw->close = memClose;
    int rc = IMG_SavePNG_RW(surface.get(), rw, 1);
    if (rc != 0) {
        log::errorf("Texture {}: PNG encoding failed: {}", name, SDL_GetError());
        // A failed encode may have written part of the file, and callers take an empty result as
        // failure.
        out.clear();
    }
    return out;
}

// Scales with SDL's linear filter, on premultiplied colours when any pixel is not fully opaque.
// The result is a new texture that takes over the name but not the recipe.
std::shared_ptr<Texture> Texture::Resized(int newWidth, int newHeight) const {
    settled();
    if (newWidth < 1 || newHeight < 1 || width_ == 0 || height_ == 0) {
        log::errorf("Texture {}: cannot resize {}x{} to {}x{}", name, width_, height_, newWidth, newHeight);
        return nullptr;
    }
    auto result = Create(newWidth, newHeight);
    result->name = name;

    // Filter premultiplied colours so transparent pixels do not darken the edges they touch.
    bool opaque = true;
    // Stops at the first alpha below 255. A fully opaque picture skips both conversions, and its
    // premultiplied buffer stays 0x0.
    for (std::size_t i = 3; i < bytes_.size() && opaque; i += 4) opaque = bytes_[i] == 255;
    Texture premultiplied(opaque ? 0 : width_, opaque ? 0 : height_);
    const Texture* source = this;
    if (!opaque) {
        // SDL_PremultiplyAlpha only accepts ARGB8888, so this is done by hand.
        uint8_t* p = premultiplied.data();
        for (std::size_t i = 0; i < bytes_.size(); i += 4) {
            unsigned a = bytes_[i + 3];
            // Adding 127 rounds to nearest: colour 200 at alpha 128 becomes 25727 / 255, which is
            // 100.
            for (int c = 0; c < 3; ++c) p[i + c] = uint8_t((bytes_[i + c] * a + 127) / 255);
            p[i + 3] = uint8_t(a);
        }
        source = &premultiplied;
    }

    SurfacePtr src = wrap(*source);
    SurfacePtr dst = wrap(*result);
    if (!src || !dst || SDL_SoftStretchLinear(src.get(), nullptr, dst.get(), nullptr) != 0) {
        log::errorf("Texture {}: resize failed: {}", name, SDL_GetError());
        return nullptr;
    }
    if (!opaque) {
        uint8_t* p = result->data();
        for (std::size_t i = 0; i < result->byteSize(); i += 4) {
            unsigned a = p[i + 3];
            // Alpha 0 would divide by zero and has no colour to recover; at 255 the colour is
            // unchanged by the division.
            if (a == 0 || a == 255) continue;
            // Undoes the premultiplication, rounding by half of alpha: 100 at alpha 128 returns as
            // 199. Rounding can leave a colour slightly above its alpha, and the cap keeps that
            // from wrapping: 130 at 128 would give 259.
            for (int c = 0; c < 3; ++c) p[i + c] = uint8_t(std::min(255u, (p[i + c] * 255u + a / 2) / a));
        }
    }
    return result;
}

}  // namespace pf

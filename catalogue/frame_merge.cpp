#include "catalogue/frame_merge.h"

#include <algorithm>
#include <bit>
#include <stdexcept>

using namespace pf;

namespace {

// The distance is measured on 0..255 components: 0.2 of 255 is exactly 51, so "closer than 0.2"
// is a squared distance below 51 * 51 with no rounding at the edge.
constexpr int kKeyR = 102, kKeyG = 255, kKeyB = 0, kKeyA = 255;
constexpr int kKeyLimit2 = 51 * 51;
static_assert(std::endian::native == std::endian::little, "pixels are read as little-endian words");

inline int ch(std::uint32_t p, int i) { return int((p >> (8 * i)) & 0xFF); }

// round(x / 255) for 0 <= x <= 65535.
inline std::uint32_t div255(std::uint32_t x) {
    x += 128;
    return (x + (x >> 8)) >> 8;
}

inline std::uint32_t mergeOne(std::uint32_t p, std::uint32_t f) {
    const int fr = ch(f, 0), fg = ch(f, 1), fb = ch(f, 2), fa = ch(f, 3);
    const int dr = fr - kKeyR, dg = fg - kKeyG, db = fb - kKeyB, da = fa - kKeyA;
    const bool key = dr * dr + dg * dg + db * db + da * da < kKeyLimit2;
    // c = p + t (f - p) with t = frame alpha, per component; alpha comes out 1.
    const std::uint32_t t = std::uint32_t(fa), u = 255 - t;
    const std::uint32_t r = div255(std::uint32_t(ch(p, 0)) * u + std::uint32_t(fr) * t);
    const std::uint32_t g = div255(std::uint32_t(ch(p, 1)) * u + std::uint32_t(fg) * t);
    const std::uint32_t b = div255(std::uint32_t(ch(p, 2)) * u + std::uint32_t(fb) * t);
    // The blended alpha is exactly 0 only when both alphas are 0: that pixel turns opaque white.
    const bool white = ((p | f) & 0xFF000000u) == 0;
    const std::uint32_t blended = white ? 0xFFFFFFFFu : (r | (g << 8) | (b << 16) | 0xFF000000u);
    return key ? 0u : blended;
}

}  // namespace

bool FrameMerge::isKey(std::uint32_t f) {
    const int dr = ch(f, 0) - kKeyR, dg = ch(f, 1) - kKeyG, db = ch(f, 2) - kKeyB, da = ch(f, 3) - kKeyA;
    return dr * dr + dg * dg + db * db + da * da < kKeyLimit2;
}

std::uint32_t FrameMerge::mergePixel(std::uint32_t picturePixel, std::uint32_t framePixel) {
    return mergeOne(picturePixel, framePixel);
}

std::shared_ptr<Texture> FrameMerge::merge(const std::shared_ptr<Texture>& picture,
                                           const std::shared_ptr<Texture>& frame, int size) {
    if (!picture || picture->width() < 1 || picture->height() < 1)
        throw std::invalid_argument("there is no picture to merge");
    if (!frame || frame->width() < 1 || frame->height() < 1)
        throw std::invalid_argument("there is no frame to merge with");
    if (size < 1 || size > Texture::kMaxSide) throw std::invalid_argument("the merge size is out of range");

    auto out = Texture::Create(size, size);
    const int pw = picture->width(), ph = picture->height();
    const int fw = frame->width(), fh = frame->height();
    const std::uint32_t* pp = picture->pixels32();
    const std::uint32_t* fp = frame->pixels32();
    std::uint32_t* op = out->pixels32();
    const int direct = std::min({size, pw, fw});  // columns read without clamping

    for (int y = 0; y < size; ++y) {
        const std::uint32_t* prow = pp + std::size_t(std::min(y, ph - 1)) * pw;
        const std::uint32_t* frow = fp + std::size_t(std::min(y, fh - 1)) * fw;
        std::uint32_t* orow = op + std::size_t(y) * size;
        for (int x = 0; x < direct; ++x) orow[x] = mergeOne(prow[x], frow[x]);
        for (int x = direct; x < size; ++x) orow[x] = mergeOne(prow[std::min(x, pw - 1)], frow[std::min(x, fw - 1)]);
    }
    out->Apply();
    return out;
}

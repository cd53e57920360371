#include "catalogue/frame_merge.h"

#include <algorithm>
#include <bit>
#include <stdexcept>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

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

#if defined(__SSE2__)
// Two pixels per register as 16-bit channels: every product and sum of the blend fits.
inline __m128i mergeTwo(__m128i p, __m128i f) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i t = _mm_shufflehi_epi16(_mm_shufflelo_epi16(f, 0xFF), 0xFF);
    const __m128i u = _mm_sub_epi16(_mm_set1_epi16(255), t);
    // round(x / 255) as floor((x + 127) * 0x8081 / 2^23), exact for 16-bit x.
    __m128i x = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(p, u), _mm_mullo_epi16(f, t)), _mm_set1_epi16(127));
    x = _mm_srli_epi16(_mm_mulhi_epu16(x, _mm_set1_epi16(short(0x8081))), 7);
    const __m128i blended = _mm_or_si128(x, _mm_setr_epi16(0, 0, 0, 255, 0, 0, 0, 255));

    // Squared distance: pairs summed by madd into 32 bits, then the two pairs of each pixel.
    const __m128i d = _mm_sub_epi16(f, _mm_setr_epi16(kKeyR, kKeyG, kKeyB, kKeyA, kKeyR, kKeyG, kKeyB, kKeyA));
    __m128i sq = _mm_madd_epi16(d, d);
    sq = _mm_add_epi32(sq, _mm_shuffle_epi32(sq, 0xB1));
    const __m128i key = _mm_cmplt_epi32(sq, _mm_set1_epi32(kKeyLimit2));

    // Both alphas 0: every channel 255, opaque white.
    const __m128i a = _mm_or_si128(p, f);
    const __m128i white = _mm_cmpeq_epi16(_mm_shufflehi_epi16(_mm_shufflelo_epi16(a, 0xFF), 0xFF), zero);
    return _mm_andnot_si128(key, _mm_or_si128(blended, _mm_srli_epi16(white, 8)));
}

// Eight pixels at a time where the processor has AVX2 (chosen at run time). The blend is one
// multiply-add per channel pair: with both pixels offset to signed bytes (v - 128),
// u (p - 128) + t (f - 128) = p u + f t - 128 * 255, which stays inside 16 bits.
__attribute__((target("avx2"))) inline __m256i blendQuarter256(__m256i pf, __m256i weights) {
    const __m256i x = _mm256_add_epi16(_mm256_maddubs_epi16(weights, pf), _mm256_set1_epi16(128 * 255 + 127));
    // round(x / 255) as floor((x + 127) * 0x8081 / 2^23), exact for 16-bit x.
    return _mm256_srli_epi16(_mm256_mulhi_epu16(x, _mm256_set1_epi16(short(0x8081))), 7);
}

__attribute__((target("avx2"))) int mergeRow256(const std::uint32_t* p, const std::uint32_t* f, std::uint32_t* out,
                                                int n) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i keyColour = _mm256_set1_epi32(int(0xFF00FF66u));  // (102, 255, 0, 255) in memory order
    const __m256i alpha = _mm256_set1_epi32(int(0xFF000000u));
    const __m256i cap = _mm256_set1_epi8(51), ones = _mm256_set1_epi16(1), limit = _mm256_set1_epi32(kKeyLimit2);
    const __m256i offset = _mm256_set1_epi8(char(0x80));
    // Each pixel's alpha t in both bytes of each of its channel pairs, for the pixels the low and
    // high unpacks hold; the xor then makes the pair (255 - t, t).
    const __m256i alphaLo = _mm256_setr_epi8(3, 3, 3, 3, 3, 3, 3, 3, 7, 7, 7, 7, 7, 7, 7, 7,
                                             3, 3, 3, 3, 3, 3, 3, 3, 7, 7, 7, 7, 7, 7, 7, 7);
    const __m256i alphaHi = _mm256_setr_epi8(11, 11, 11, 11, 11, 11, 11, 11, 15, 15, 15, 15, 15, 15, 15, 15,
                                             11, 11, 11, 11, 11, 11, 11, 11, 15, 15, 15, 15, 15, 15, 15, 15);
    const __m256i complement = _mm256_set1_epi16(0x00FF);
    int x = 0;
    for (; x + 8 <= n; x += 8) {
        const __m256i pv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + x));
        const __m256i fv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(f + x));
        const __m256i ps = _mm256_xor_si256(pv, offset), fs = _mm256_xor_si256(fv, offset);
        // Unpack and pack both work within 128-bit halves, so the pixel order comes back as it was.
        const __m256i lo = blendQuarter256(_mm256_unpacklo_epi8(ps, fs),
                                           _mm256_xor_si256(_mm256_shuffle_epi8(fv, alphaLo), complement));
        const __m256i hi = blendQuarter256(_mm256_unpackhi_epi8(ps, fs),
                                           _mm256_xor_si256(_mm256_shuffle_epi8(fv, alphaHi), complement));
        const __m256i blended = _mm256_or_si256(_mm256_packus_epi16(lo, hi), alpha);

        // |f - key| per channel, capped at 51 (beyond that a pixel is outside the key anyway).
        __m256i d = _mm256_or_si256(_mm256_subs_epu8(fv, keyColour), _mm256_subs_epu8(keyColour, fv));
        d = _mm256_min_epu8(d, cap);
        const __m256i sq = _mm256_madd_epi16(_mm256_maddubs_epi16(d, d), ones);
        const __m256i key = _mm256_cmpgt_epi32(limit, sq);

        const __m256i white = _mm256_cmpeq_epi32(_mm256_and_si256(_mm256_or_si256(pv, fv), alpha), zero);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x),
                            _mm256_andnot_si256(key, _mm256_or_si256(blended, white)));
    }
    return x;
}

// Sixteen pixels at a time where the processor has AVX-512BW (chosen at run time): the same
// steps as the AVX2 loop, with the key and white tests as lane masks.
__attribute__((target("avx512f,avx512bw"))) inline __m512i blendHalf512(__m512i p, __m512i f) {
    const __m512i t = _mm512_shufflehi_epi16(_mm512_shufflelo_epi16(f, 0xFF), 0xFF);
    const __m512i u = _mm512_sub_epi16(_mm512_set1_epi16(255), t);
    __m512i x = _mm512_add_epi16(_mm512_add_epi16(_mm512_mullo_epi16(p, u), _mm512_mullo_epi16(f, t)),
                                 _mm512_set1_epi16(127));
    return _mm512_srli_epi16(_mm512_mulhi_epu16(x, _mm512_set1_epi16(short(0x8081))), 7);
}

__attribute__((target("avx512f,avx512bw"))) int mergeRow512(const std::uint32_t* p, const std::uint32_t* f,
                                                            std::uint32_t* out, int n) {
    const __m512i zero = _mm512_setzero_si512();
    const __m512i keyColour = _mm512_set1_epi32(int(0xFF00FF66u));
    const __m512i alpha = _mm512_set1_epi32(int(0xFF000000u));
    const __m512i cap = _mm512_set1_epi8(51), ones = _mm512_set1_epi16(1), limit = _mm512_set1_epi32(kKeyLimit2);
    const __m512i white = _mm512_set1_epi32(-1);
    int x = 0;
    for (; x + 16 <= n; x += 16) {
        const __m512i pv = _mm512_loadu_si512(p + x);
        const __m512i fv = _mm512_loadu_si512(f + x);
        // Unpack and pack work within 128-bit lanes, so the pixel order comes back as it was.
        const __m512i lo = blendHalf512(_mm512_unpacklo_epi8(pv, zero), _mm512_unpacklo_epi8(fv, zero));
        const __m512i hi = blendHalf512(_mm512_unpackhi_epi8(pv, zero), _mm512_unpackhi_epi8(fv, zero));
        const __m512i blended = _mm512_or_si512(_mm512_packus_epi16(lo, hi), alpha);

        __m512i d = _mm512_or_si512(_mm512_subs_epu8(fv, keyColour), _mm512_subs_epu8(keyColour, fv));
        d = _mm512_min_epu8(d, cap);
        const __m512i sq = _mm512_madd_epi16(_mm512_maddubs_epi16(d, d), ones);
        const __mmask16 key = _mm512_cmpgt_epi32_mask(limit, sq);
        const __mmask16 bothClear = _mm512_testn_epi32_mask(_mm512_or_si512(pv, fv), alpha);

        const __m512i kept = _mm512_mask_mov_epi32(blended, bothClear, white);
        _mm512_storeu_si512(out + x, _mm512_maskz_mov_epi32(static_cast<__mmask16>(~key), kept));
    }
    return x;
}

const bool kHasAvx2 = __builtin_cpu_supports("avx2");
const bool kHasAvx512 = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");

// Four pixels at a time; returns how many were done.
int mergeRow(const std::uint32_t* p, const std::uint32_t* f, std::uint32_t* out, int n) {
    const __m128i zero = _mm_setzero_si128();
    int x = kHasAvx512 ? mergeRow512(p, f, out, n) : 0;
    if (kHasAvx2) x += mergeRow256(p + x, f + x, out + x, n - x);
    for (; x + 4 <= n; x += 4) {
        const __m128i pv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + x));
        const __m128i fv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(f + x));
        const __m128i lo = mergeTwo(_mm_unpacklo_epi8(pv, zero), _mm_unpacklo_epi8(fv, zero));
        const __m128i hi = mergeTwo(_mm_unpackhi_epi8(pv, zero), _mm_unpackhi_epi8(fv, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(lo, hi));
    }
    return x;
}
#else
int mergeRow(const std::uint32_t*, const std::uint32_t*, std::uint32_t*, int) { return 0; }
#endif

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

    auto out = Texture::CreateUninitialized(size, size);  // every pixel is written below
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
        for (int x = mergeRow(prow, frow, orow, direct); x < direct; ++x) orow[x] = mergeOne(prow[x], frow[x]);
        for (int x = direct; x < size; ++x) orow[x] = mergeOne(prow[std::min(x, pw - 1)], frow[std::min(x, fw - 1)]);
    }
    out->Apply();
    return out;
}

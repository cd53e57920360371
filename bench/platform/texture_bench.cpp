/*
 * Times PNG encoding, PNG decoding and shrinking on 800 by 800 pictures generated in memory. A
 * noisy gradient and a flat-coloured flag go through the same codec calls, which shows how far the
 * cost depends on content. The resize pair does the same for transparency, using one picture with
 * soft alpha and again with alpha forced to 255. Inputs are prepared before the loops, so only the
 * operation itself is timed.
 */
#include "platform/render/texture.h"

#include "platform/log/log.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

// A gradient with noise and soft alpha, so PNG compression has realistic work to do.
pf::Texture makePicture(int size) {
    pf::Texture t(size, size);
    uint32_t seed = 12345;
    uint8_t* p = t.data();
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x, p += 4) {
            // A fixed seed makes the noise, and so the compressed size, the same in every run.
            seed = seed * 1664525u + 1013904223u;
            // The product is taken before the division to keep the integer ramp: at size 800, x =
            // 799 gives 254.
            p[0] = uint8_t(x * 255 / size);
            p[1] = uint8_t(y * 255 / size);
            // Taken from the top byte of the seed and masked to 0 to 63, as the low bits of such a
            // generator follow short patterns.
            p[2] = uint8_t((seed >> 24) & 0x3F);
            // Alpha stays between 192 and 255, repeating every 64 pixels along the diagonals.
            p[3] = uint8_t(255 - ((x + y) % 64));
        }
    return t;
}

// Flat colour bands with a transparent border, like a flag or crest.
pf::Texture makeFlag(int size) {
    pf::Texture t(size, size);
    uint8_t* p = t.data();
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x, p += 4) {
            bool border = x < 20 || y < 20 || x >= size - 20 || y >= size - 20;
            // Integer division splits the height in three: at size 800, rows 0 to 266 are band 0,
            // 267 to 533 band 1 and the rest band 2.
            int band = y * 3 / size;
            p[0] = band == 0 ? 200 : 255;
            p[1] = band == 1 ? 255 : 30;
            p[2] = band == 2 ? 60 : 30;
            p[3] = border ? 0 : 255;
        }
    return t;
}

void BM_EncodePNG_800(benchmark::State& state) {
    auto t = makePicture(800);
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto png = t.EncodeToPNG();
        bytes = png.size();
        benchmark::DoNotOptimize(png.data());
    }
    state.counters["png_bytes"] = double(bytes);
}
BENCHMARK(BM_EncodePNG_800)->Unit(benchmark::kMillisecond);

void BM_EncodePNG_800_Flag(benchmark::State& state) {
    auto t = makeFlag(800);
    for (auto _ : state) {
        auto png = t.EncodeToPNG();
        benchmark::DoNotOptimize(png.data());
    }
}
BENCHMARK(BM_EncodePNG_800_Flag)->Unit(benchmark::kMillisecond);

void BM_DecodePNG_800(benchmark::State& state) {
    auto png = makePicture(800).EncodeToPNG();
    for (auto _ : state) {
        auto t = pf::Texture::LoadImage(png);
        benchmark::DoNotOptimize(t.get());
    }
}
BENCHMARK(BM_DecodePNG_800)->Unit(benchmark::kMillisecond);

void BM_DecodePNG_800_Flag(benchmark::State& state) {
    auto png = makeFlag(800).EncodeToPNG();
    for (auto _ : state) {
        auto t = pf::Texture::LoadImage(png);
        benchmark::DoNotOptimize(t.get());
    }
}
BENCHMARK(BM_DecodePNG_800_Flag)->Unit(benchmark::kMillisecond);

void BM_Resize_800_to_200(benchmark::State& state) {
    auto t = makePicture(800);
    for (auto _ : state) {
        auto small = t.Resized(200, 200);
        benchmark::DoNotOptimize(small.get());
    }
}
BENCHMARK(BM_Resize_800_to_200)->Unit(benchmark::kMillisecond);

void BM_Resize_800_to_200_Opaque(benchmark::State& state) {
    auto t = makePicture(800);
    // Alpha is the fourth byte of each pixel, so starting at 3 and stepping by 4 leaves the
    // colours as they were.
    for (std::size_t i = 3; i < t.byteSize(); i += 4) t.data()[i] = 255;
    for (auto _ : state) {
        auto small = t.Resized(200, 200);
        benchmark::DoNotOptimize(small.get());
    }
}
BENCHMARK(BM_Resize_800_to_200_Opaque)->Unit(benchmark::kMillisecond);

}  // namespace

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>

#include "catalogue/data_import_manager.h"
#include "catalogue/frame_merge.h"
#include "platform/core/engine.h"
#include "platform/files/assets.h"
#include "platform/log/log.h"

namespace {

// The whole import of the shipped tables, as at start-up (no logo is decoded).
void BM_ImportBuiltInCatalogue(benchmark::State& state) {
    pf::log::setConsoleEnabled(false);
    pf::setAssetsFolder(PITCHFLICK_SOURCE_ASSETS);
    size_t teams = 0;
    for (auto _ : state) {
        auto& dim = DataImportManager::Instance();
        teams = dim.teams.size();
        state.PauseTiming();
        pf::Engine::get().reset();
        state.ResumeTiming();
    }
    state.counters["teams"] = double(teams);
}
BENCHMARK(BM_ImportBuiltInCatalogue)->Unit(benchmark::kMillisecond);

std::shared_ptr<pf::Texture> pattern(int size, uint32_t seed) {
    auto t = pf::Texture::Create(size, size);
    uint32_t* p = t->pixels32();
    for (int i = 0; i < size * size; ++i) {
        seed = seed * 1664525u + 1013904223u;
        p[i] = seed;
    }
    return t;
}

[[gnu::noinline]] std::shared_ptr<pf::Texture> plainCopy(const std::shared_ptr<pf::Texture>& picture) {
    auto out = pf::Texture::Create(picture->width(), picture->height());
    std::memcpy(out->data(), picture->data(), picture->byteSize());
    return out;
}

// The merge, with the plain copy below timed in the same run for the ratio ("copies").
void BM_FrameMerge800(benchmark::State& state) {
    auto picture = pattern(800, 1), frame = pattern(800, 2);
    auto seconds = [](auto&& fn, int times) {
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < times; ++i) benchmark::DoNotOptimize(fn());
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / times;
    };
    double merge = 0, copy = 0;
    for (auto _ : state) {
        copy += seconds([&] { return plainCopy(picture); }, 1);
        merge += seconds([&] { return FrameMerge::merge(picture, frame, 800); }, 1);
    }
    state.counters["copies"] = merge / copy;
    state.SetItemsProcessed(state.iterations() * 800 * 800);
}
BENCHMARK(BM_FrameMerge800)->Unit(benchmark::kMicrosecond);

// What the merge is measured against: a new texture of the same size filled by a copy.
void BM_PlainCopy800(benchmark::State& state) {
    auto picture = pattern(800, 1);
    for (auto _ : state) benchmark::DoNotOptimize(plainCopy(picture));
    state.SetItemsProcessed(state.iterations() * 800 * 800);
}
BENCHMARK(BM_PlainCopy800)->Unit(benchmark::kMicrosecond);

}  // namespace

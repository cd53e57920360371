#include <benchmark/benchmark.h>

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

void BM_FrameMerge800(benchmark::State& state) {
    auto picture = pattern(800, 1), frame = pattern(800, 2);
    for (auto _ : state) benchmark::DoNotOptimize(FrameMerge::merge(picture, frame, 800));
    state.SetItemsProcessed(state.iterations() * 800 * 800);
}
BENCHMARK(BM_FrameMerge800)->Unit(benchmark::kMicrosecond);

// What the merge is measured against: a new texture of the same size filled by a copy.
void BM_PlainCopy800(benchmark::State& state) {
    auto picture = pattern(800, 1);
    for (auto _ : state) {
        auto out = pf::Texture::Create(800, 800);
        std::memcpy(out->data(), picture->data(), picture->byteSize());
        benchmark::DoNotOptimize(out);
    }
    state.SetItemsProcessed(state.iterations() * 800 * 800);
}
BENCHMARK(BM_PlainCopy800)->Unit(benchmark::kMicrosecond);

}  // namespace

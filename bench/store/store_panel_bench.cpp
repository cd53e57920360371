// What opening the store panel costs: every row built, each ring composed on the preview team's
// logo; and drawing one stadium preview, done once per stadium and run.
#include <benchmark/benchmark.h>

#include <filesystem>

#include <unistd.h>

#include "platform/core/engine.h"
#include "platform/log/log.h"
#include "platform/prefs/player_prefs.h"
#include "store/stadiums_manager.h"
#include "store/store_panel.h"
#include "store/store_pictures.h"

namespace {

struct Scratch {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("pf-store-bench-" + std::to_string(::getpid()));
    Scratch() {
        pf::log::setConsoleEnabled(false);
        std::filesystem::create_directories(dir);
        pf::PlayerPrefs::ResetForTests(dir.string());
        pf::Engine::get().reset();
    }
    ~Scratch() {
        pf::Engine::get().reset();
        pf::PlayerPrefs::ResetForTests("");
        std::filesystem::remove_all(dir);
    }
};

void BM_OpenAndCloseStore(benchmark::State& state) {
    Scratch scratch;
    StoreManager& store = buildStorePanel(false);
    pf::Engine::get().runFrame(0.02f);
    store.OpenStore();  // the catalogues and the first logos load outside the timing
    store.CloseStore();
    pf::Engine::get().runFrame(0.02f);
    for (auto _ : state) {
        store.OpenStore();
        store.CloseStore();
        pf::Engine::get().runFrame(0.02f);
    }
}
BENCHMARK(BM_OpenAndCloseStore)->Unit(benchmark::kMillisecond);

void BM_StadiumPreview(benchmark::State& state) {
    Scratch scratch;
    Stadium stadium = StadiumsManager::instance().stadiums.back();
    for (auto _ : state) {
        stadium.stadiumTexture.reset();
        benchmark::DoNotOptimize(storePictures::stadiumPreview(stadium));
    }
}
BENCHMARK(BM_StadiumPreview)->Unit(benchmark::kMillisecond);

}  // namespace

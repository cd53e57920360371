// What a house advert costs: a load whose picture must be decoded (on a worker), a load of a
// creative whose picture is still held by another advert, and putting the card on screen and
// taking it away.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include <unistd.h>

#include "ads_analytics/ad_card.h"
#include "ads_analytics/ad_service.h"
#include "platform/core/engine.h"
#include "platform/log/log.h"
#include "platform/prefs/player_prefs.h"
#include "platform/threads/main_thread_queue.h"

namespace {

struct Scratch {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("pf-ads-bench-" + std::to_string(::getpid()));
    Scratch() {
        pf::log::setConsoleEnabled(false);
        std::filesystem::create_directories(dir);
        pf::PlayerPrefs::ResetForTests(dir.string());
        pf::Engine::get().reset();
        HouseAdService::SetRaiseAdEventsOnMainThread(false);
    }
    ~Scratch() {
        pf::Engine::get().reset();
        pf::PlayerPrefs::ResetForTests("");
        std::filesystem::remove_all(dir);
    }
};

// The picture is decoded on a worker: the main thread only waits for its answer here, so the
// CPU column is the main thread's share and the time column the whole load.
std::shared_ptr<HouseAdvert> load(HouseAdService& service) {
    std::shared_ptr<HouseAdvert> out;
    bool answered = false;
    service.Load("house-interstitial", [&](std::shared_ptr<HouseAdvert> ad, std::optional<AdError>) {
        out = ad;
        answered = true;
    });
    while (!answered) {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        pf::MainThreadQueue::drain();
    }
    return out;
}

void BM_FirstLoadOfACreative(benchmark::State& state) {
    Scratch scratch;
    for (auto _ : state) {
        state.PauseTiming();
        pf::Engine::get().reset();
        HouseAdService& service = HouseAdService::Instance();
        service.Initialize(nullptr);
        state.ResumeTiming();
        benchmark::DoNotOptimize(load(service));
    }
}
BENCHMARK(BM_FirstLoadOfACreative)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadOfACreativeStillHeld(benchmark::State& state) {
    Scratch scratch;
    HouseAdService& service = HouseAdService::Instance();
    service.Initialize(nullptr);
    std::vector<std::shared_ptr<HouseAdvert>> held;
    for (std::size_t i = 0; i < service.creatives().size(); ++i) held.push_back(load(service));
    for (auto _ : state) benchmark::DoNotOptimize(load(service));
}
BENCHMARK(BM_LoadOfACreativeStillHeld)->Unit(benchmark::kMicrosecond);

void BM_ShowAndCloseTheCard(benchmark::State& state) {
    Scratch scratch;
    HouseAdService& service = HouseAdService::Instance();
    service.Initialize(nullptr);
    HouseAdService::settings.interstitialCloseDelay = 0;
    // Pictures kept in memory, so the loop measures the card and not the decoding.
    std::vector<std::shared_ptr<HouseAdvert>> held;
    for (std::size_t i = 0; i < service.creatives().size(); ++i) held.push_back(load(service));
    for (auto _ : state) {
        auto ad = load(service);
        ad->Show();
        pf::Engine::get().runFrame(0.02f);
        pf::GameObject::Find("AdCard")->GetComponent<AdCard>()->close();
    }
    HouseAdService::settings = {};
}
BENCHMARK(BM_ShowAndCloseTheCard)->Unit(benchmark::kMicrosecond);

}  // namespace

// Soak: consecutive autoplay matches against the CPU in one process, with resident memory
// taken after the first match and after the last (it should not grow), plus the speed of a
// three-minute match against real time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "match/autoplay.h"
#include "match/game_scene.h"
#include "match/global_game_manager.h"
#include "match/match_scene_names.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/core/scene_manager.h"
#include "platform/log/log.h"
#include "platform/prefs/player_prefs.h"

using namespace pf;

namespace {

long residentKiB() {
    std::ifstream in("/proc/self/status");
    std::string key;
    long value = 0;
    while (in >> key) {
        if (key == "VmRSS:") {
            in >> value;
            return value;
        }
        in.ignore(1 << 12, '\n');
    }
    return 0;
}

// One match from kick-off to the final whistle; GameTime 0 is one minute, 2 three minutes.
void playMatch(int gameTime) {
    PlayerPrefs::SetInt("GameMode", 0);
    PlayerPrefs::SetInt("GameTime", gameTime);
    SceneManager::LoadScene(kGameScene);
    Engine::get().runFrame(0.02f);
    const MatchContext* match = MatchContext::find();
    int guard = 0;
    do {
        Engine::get().runFrame(0.02f);
    } while (match && !match->state.gameIsFinished && ++guard < 100000);
}

void setUp() {
    log::setConsoleEnabled(false);
    auto dir = std::filesystem::temp_directory_path() / ("pf-soak-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    PlayerPrefs::ResetForTests(dir.string());
    Random::Seed(7);
    static const MatchServices services;
    registerGameScene(services);
    installAutoplay(true);
}

void BM_ThreeMinuteAutoplayMatch(benchmark::State& state) {
    setUp();
    for (auto _ : state) playMatch(2);
    state.counters["x_real_time"] =
        benchmark::Counter(180.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ThreeMinuteAutoplayMatch)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_SoakMatches(benchmark::State& state) {
    setUp();
    const int matches = static_cast<int>(state.range(0));
    long first = 0, last = 0;
    for (auto _ : state) {
        playMatch(0);
        first = residentKiB();
        for (int i = 1; i < matches; ++i) playMatch(0);
        last = residentKiB();
    }
    state.counters["rss_after_first_KiB"] = static_cast<double>(first);
    state.counters["rss_after_last_KiB"] = static_cast<double>(last);
    state.counters["objects_left"] = static_cast<double>(Engine::get().objects().size());
}
BENCHMARK(BM_SoakMatches)->Arg(200)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

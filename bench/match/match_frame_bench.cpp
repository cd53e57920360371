// One frame of the match scene as the window draws it with the software renderer: the game's
// frame plus the render of the whole 1280x720 canvas, against one full-canvas copy timed in the
// same run.
#include <benchmark/benchmark.h>

#include "bench/common/bench_match.h"
#include "bench/common/canvas_copy.h"
#include "catalogue/data_import_manager.h"
#include "match/game_scene.h"
#include "match/match_scene_names.h"
#include "match/match_services.h"
#include "match/team_dressing.h"
#include "platform/core/engine.h"
#include "platform/core/scene_manager.h"
#include "platform/log/log.h"
#include "platform/prefs/player_prefs.h"
#include "platform/render/screenshot.h"

namespace {

using namespace pf;

void startMatch() { bench::startBenchMatch(1); }

[[gnu::noinline]] void matchFrame(OffscreenTarget& target) {
    Engine::get().runFrame(1.0f / 60);
    target.render();
}

void BM_MatchFrameSoftwareRender(benchmark::State& state) {
    startMatch();
    OffscreenTarget target(1280, 720);
    if (!target.ok()) {
        state.SkipWithError(target.error().c_str());
        return;
    }
    target.render();  // warm the caches
    bench::timeAgainstCopies(state, target, [&] { matchFrame(target); });
    Engine::get().reset();
}
BENCHMARK(BM_MatchFrameSoftwareRender)->Unit(benchmark::kMillisecond);

void BM_MatchFrameWithoutRender(benchmark::State& state) {
    startMatch();
    for (auto _ : state) Engine::get().runFrame(1.0f / 60);
    Engine::get().reset();
}
BENCHMARK(BM_MatchFrameWithoutRender)->Unit(benchmark::kMicrosecond);

}  // namespace

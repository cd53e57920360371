// The Expert's planning: candidate flicks simulated per second on a copy of the kick-off pitch,
// and the match frame while a plan runs on a worker (it must cost the frame nothing).
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <memory>

#include "bench/common/bench_match.h"
#include "match/game_scene.h"
#include "match/match_context.h"
#include "match/match_scene_names.h"
#include "match/match_services.h"
#include "match/opponent_ai.h"
#include "match/shot_planner.h"
#include "match/team_dressing.h"
#include "platform/core/engine.h"
#include "platform/core/run_mode.h"
#include "platform/core/scene_manager.h"
#include "platform/log/log.h"
#include "platform/prefs/player_prefs.h"

namespace {

using namespace pf;

OpponentAI* startMatch() {
    bench::startBenchMatch(0, [] { PlayerPrefs::SetInt("difficulty", 3); });
    auto& context = MatchContext::require();
    return context.scene.opponentAI ? context.scene.opponentAI->GetComponent<OpponentAI>() : nullptr;
}

void BM_PlanOneKick(benchmark::State& state) {
    RunMode::set({true, true});
    OpponentAI* ai = startMatch();
    if (!ai) {
        state.SkipWithError("no CPU side");
        return;
    }
    auto stop = std::make_shared<std::atomic<bool>>(false);
    int tried = 0;
    for (auto _ : state) tried += ai->startPlanning(stop).get().tried;
    state.counters["candidates/s"] = benchmark::Counter(tried, benchmark::Counter::kIsRate);
    state.counters["candidates/kick"] = double(tried) / double(state.iterations());
    Engine::get().reset();
    RunMode::set({});
}
BENCHMARK(BM_PlanOneKick)->Unit(benchmark::kMillisecond)->UseRealTime();

// Frames while a window-budget plan runs beside them, against frames with nothing beside them.
void BM_MatchFrameWhilePlanning(benchmark::State& state) {
    RunMode::set({});
    OpponentAI* ai = startMatch();
    if (!ai) {
        state.SkipWithError("no CPU side");
        return;
    }
    const bool planning = state.range(0) == 1;
    auto stop = std::make_shared<std::atomic<bool>>(false);
    std::future<PlannedShot> plan;
    for (auto _ : state) {
        if (planning && (!plan.valid() || plan.wait_for(std::chrono::seconds(0)) == std::future_status::ready)) {
            state.PauseTiming();
            if (plan.valid()) plan.get();
            plan = ai->startPlanning(stop);
            state.ResumeTiming();
        }
        Engine::get().runFrame(1.0f / 60);
    }
    stop->store(true);
    if (plan.valid()) plan.get();
    Engine::get().reset();
}
BENCHMARK(BM_MatchFrameWhilePlanning)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

// The engine's own cost per frame: objects with components that do nothing, and one routine each.
#include <benchmark/benchmark.h>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/log/log.h"

namespace {

using namespace pf;

struct Idle : Component {
    // Passing the pointer to DoNotOptimize keeps the compiler from treating the update as empty.
    void Update() override { benchmark::DoNotOptimize(this); }
};

struct Ticker : Component {
    Routine tick() {
        // Never finishes, so the routine costs one resume in every frame for as long as the object
        // lives.
        for (;;) co_await nextFrame();
    }
    void Start() override { StartRoutine(tick()); }
};

void BM_FrameWithIdleObjects(benchmark::State& state) {
    log::setConsoleEnabled(false);
    Engine::get().reset();
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        GameObject& go = GameObject::Create("idle-" + std::to_string(i));
        go.AddComponent<Idle>();
        if (state.range(1)) go.AddComponent<Ticker>();
    }
    // One untimed frame lets Start run, so launching the routines stays out of the measurement.
    Engine::get().runFrame(1.0f / 60);
    for (auto _ : state) Engine::get().runFrame(1.0f / 60);
    // Counts objects, not components: a frame with 200 objects is 200 items with or without the
    // Ticker.
    state.SetItemsProcessed(state.iterations() * count);
    Engine::get().reset();
}
BENCHMARK(BM_FrameWithIdleObjects)->Args({200, 0})->Args({200, 1})->Unit(benchmark::kMicrosecond);

}  // namespace

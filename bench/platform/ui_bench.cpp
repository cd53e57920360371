#include "platform/camera/screen.h"
#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/ui/ui.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// A menu the size of a long team list: a scroll view of rows, each a button with a label.
void buildMenu(int rows) {
    pf::Engine::get().reset();
    pf::InputEvents::clear();
    pf::Screen::setSize(1280, 720);
    pf::Canvas& canvas = pf::ui::CreateCanvas("Menu");
    pf::Panel& panel = pf::ui::CreatePanel(canvas.transform(), "Panel", {340, 60, 600, 600});
    pf::ScrollRect& view = pf::ui::CreateScrollView(panel.transform(), "List", {20, 20, 560, 560});
    auto& column = view.content->gameObject().AddComponent<pf::VerticalLayoutGroup>();
    column.fitHeight = true;
    column.spacing = 6;
    for (int i = 0; i < rows; ++i)
        pf::ui::CreateButton(view.content->transform(), "Row" + std::to_string(i), "Team", {0, 0, 560, 48});
}

// Layout, tints and clamping: the work done twice a frame before routing and drawing.
void BM_UiRefresh(benchmark::State& state) {
    buildMenu(static_cast<int>(state.range(0)));
    for (auto _ : state) pf::UiSystem::get().refresh();
    state.SetItemsProcessed(state.iterations() * state.range(0));
    pf::Engine::get().reset();
}
BENCHMARK(BM_UiRefresh)->Arg(50)->Arg(300);

// The hover and press hit test over the same menu.
void BM_UiRaycast(benchmark::State& state) {
    buildMenu(static_cast<int>(state.range(0)));
    pf::UiSystem::get().refresh();
    for (auto _ : state) benchmark::DoNotOptimize(pf::UiSystem::get().raycast({640, 400}));
    state.SetItemsProcessed(state.iterations() * state.range(0));
    pf::Engine::get().reset();
}
BENCHMARK(BM_UiRaycast)->Arg(50)->Arg(300);

}  // namespace

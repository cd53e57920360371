// One frame of the main menu as the window draws it with the software renderer, against one
// full-canvas copy timed in the same run.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "bench/common/canvas_copy.h"
#include "menus/menu_scenes.h"
#include "menus/menu_services.h"
#include "platform/core/engine.h"
#include "platform/core/scene_manager.h"
#include "platform/files/assets.h"
#include "platform/log/log.h"
#include "platform/prefs/player_prefs.h"
#include "platform/render/screenshot.h"

namespace {

using namespace pf;

std::filesystem::path folder() {
    // Built once and kept, so openMenu and the cleanup at the end of the benchmark name the same
    // folder. The process id in the name keeps two runs started side by side apart.
    static std::filesystem::path p =
        std::filesystem::temp_directory_path() / ("pf-menu-bench-" + std::to_string(::getpid()));
    return p;
}

// The order matters: the engine is emptied first, and the preferences are pointed at the scratch
// folder before the scenes are registered and loaded, so the menu starts from the settings given
// here. The language is fixed so that every run draws the same text.
void openMenu() {
    log::setConsoleEnabled(false);
    setAssetsFolder(PITCHFLICK_SOURCE_ASSETS);
    Engine::get().reset();
    std::filesystem::create_directories(folder());
    PlayerPrefs::ResetForTests(folder().string());
    PlayerPrefs::SetString("language2", "en");
    MenuServices::reset();
    registerMenuScenes();
    SceneManager::LoadScene(menus::kMenuScene);
    // 90 frames of 1/60 s advance the menu by 1.5 s.
    for (int i = 0; i < 90; ++i) Engine::get().runFrame(1.0f / 60);  // past the opening effects
}

[[gnu::noinline]] void menuFrame(OffscreenTarget& target) {
    Engine::get().runFrame(1.0f / 60);
    target.render();
}

void BM_MenuFrameSoftwareRender(benchmark::State& state) {
    openMenu();
    OffscreenTarget target(1280, 720);
    if (!target.ok()) {
        state.SkipWithError(target.error().c_str());
        return;
    }
    target.render();  // warm the caches
    bench::timeAgainstCopies(state, target, [&] { menuFrame(target); });
    Engine::get().reset();
    // Comes after the engine reset, so the menu is closed before its preferences folder goes.
    std::filesystem::remove_all(folder());
}
BENCHMARK(BM_MenuFrameSoftwareRender)->Unit(benchmark::kMillisecond);

}  // namespace

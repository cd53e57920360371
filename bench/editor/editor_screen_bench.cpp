// The editor screen on the catalogue's largest league (scene start, the rows built, the first
// rendered frame), one frame with those rows, and the logo panel's extraction plus frame merge.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "catalogue/data_import_manager.h"
#include "catalogue/frame_merge.h"
#include "editor/logo_geometry.h"
#include "editor/logo_panel_builder.h"
#include "editor/team_editor_controller.h"
#include "editor/team_editor_scene.h"
#include "platform/core/engine.h"
#include "platform/core/scene_manager.h"
#include "platform/files/assets.h"
#include "platform/files/data_folder.h"
#include "platform/log/log.h"
#include "platform/prefs/player_prefs.h"
#include "platform/render/screenshot.h"

namespace {

struct Folder {
    std::filesystem::path path;
    ~Folder() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
};

// The work sits in the initialiser of a static, so every benchmark can call this first and only
// the first call does anything. The folder object is declared ahead of it because the lambda fills
// in its path, and it deletes the folder at exit.
void setUp() {
    static Folder folder;
    static bool done = [] {
        pf::log::setConsoleEnabled(false);
        pf::setAssetsFolder(PITCHFLICK_SOURCE_ASSETS);
        folder.path = std::filesystem::temp_directory_path() / ("pf-editor-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder.path);
        pf::files::setDataFolder(folder.path.string());
        pf::PlayerPrefs::ResetForTests(folder.path.string());
        editor::registerEditorScenes();
        pf::SceneManager::Register("Empty", [] {});
        return true;
    }();
    (void)done;
}

// Scans all leagues and keeps the one with the most teams. The comparison is strict, so of two
// equal leagues the first wins, and the result is null if no league has a team.
std::shared_ptr<LeagueObject> largestLeague() {
    auto& c = DataImportManager::Instance();
    std::shared_ptr<LeagueObject> best;
    std::size_t most = 0;
    for (const auto& l : c.getLeagues())
        if (auto n = c.getTeamsForLeague(l->leagueId).size(); n > most) most = n, best = l;
    return best;
}

// The order is fixed: the controller can be reached through current() only after the scene has
// loaded and started, and the rows need one more frame after InitLeague before they can be
// rendered. The search for the largest league is part of the time too.
void openOnLargestLeague(pf::OffscreenTarget& target) {
    pf::SceneManager::LoadScene(editor::kTeamEditorScene);
    pf::Engine::get().runFrame(1.0f / 60);  // the load happens at the end of this frame
    pf::Engine::get().runFrame(1.0f / 60);  // the screen starts
    editor::TeamEditorController::current()->InitLeague(largestLeague());
    pf::Engine::get().runFrame(1.0f / 60);  // the rows are laid out
    target.render();
}

void BM_OpenEditorOnLargestLeague(benchmark::State& state) {
    setUp();
    pf::OffscreenTarget target(1280, 720);
    for (auto _ : state) {
        state.PauseTiming();
        // Going back to the empty scene, with the clock stopped, makes every iteration open the
        // editor afresh and keeps the teardown of the old rows out of the result.
        pf::SceneManager::LoadScene("Empty");
        pf::Engine::get().runFrame(1.0f / 60);
        state.ResumeTiming();
        openOnLargestLeague(target);
    }
    state.counters["rows"] =
        double(DataImportManager::Instance().getTeamsForLeague(largestLeague()->leagueId).size());
}
BENCHMARK(BM_OpenEditorOnLargestLeague)->Unit(benchmark::kMillisecond);

void BM_EditorFrameLargestLeague(benchmark::State& state) {
    setUp();
    pf::OffscreenTarget target(1280, 720);
    openOnLargestLeague(target);
    for (auto _ : state) {
        pf::Engine::get().runFrame(1.0f / 60);
        target.render();
    }
}
BENCHMARK(BM_EditorFrameLargestLeague)->Unit(benchmark::kMillisecond);

// A 512x384 gradient: a gallery picture's largest size.
std::shared_ptr<pf::Texture> galleryPicture() {
    auto picture = pf::Texture::Create(512, 384);
    // Red grows with x and green with y, from 0 up to just below 1: the last column has 511/512,
    // about 0.998. Neighbouring pixels thus differ slightly, unlike in a flat fill.
    for (int y = 0; y < 384; ++y)
        for (int x = 0; x < 512; ++x) picture->SetPixel(x, y, pf::Color(x / 512.0f, y / 384.0f, 0.5f, 1));
    return picture;
}

// A gallery picture zoomed and moved, cut and framed.
void BM_ExtractAndMergeOneLogo(benchmark::State& state) {
    setUp();
    // The asset folder must be set by then, hence setUp first. Frame and picture are loaded once,
    // so the loop times no file reading.
    auto frame = pf::Texture::LoadFromFile(pf::assetPath(editor::kLogoFrameAsset));
    auto picture = galleryPicture();
    editor::AdjusterGeometry g;
    const auto size = editor::fittedSize(512, 384);
    // Both axes share the scale of 1.3, which keeps the picture's proportions, and the offsets
    // move it off centre.
    g.width = size.x, g.height = size.y, g.scaleX = g.scaleY = 1.3f, g.x0 = 60, g.y0 = -40;
    for (auto _ : state) {
        auto merged = FrameMerge::merge(editor::extractAdjusted(*picture, g), frame, editor::kLogoSize);
        benchmark::DoNotOptimize(merged->data());
    }
}
BENCHMARK(BM_ExtractAndMergeOneLogo)->Unit(benchmark::kMillisecond);

// What saving adds on top: the PNG the store keeps.
void BM_ExtractMergeAndEncodeOneLogo(benchmark::State& state) {
    setUp();
    auto frame = pf::Texture::LoadFromFile(pf::assetPath(editor::kLogoFrameAsset));
    auto picture = galleryPicture();
    editor::AdjusterGeometry g;
    const auto size = editor::fittedSize(512, 384);
    // Only the fitted size is set here; scale and offset keep their defaults, so this cuts a
    // different view from the benchmark above.
    g.width = size.x, g.height = size.y;
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto merged = FrameMerge::merge(editor::extractAdjusted(*picture, g), frame, editor::kLogoSize);
        // The input does not change between iterations, so the size kept from the last one stands
        // for them all.
        bytes = merged->EncodeToPNG().size();
    }
    state.counters["png_KB"] = double(bytes) / 1024;
}
BENCHMARK(BM_ExtractMergeAndEncodeOneLogo)->Unit(benchmark::kMillisecond);

}  // namespace

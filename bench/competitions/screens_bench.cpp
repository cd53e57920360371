// The league table and cup screens: opening them (scene start to the first rendered frame)
// and one software frame once open, for the largest league and 32-team cups.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "catalogue/data_import_manager.h"
#include "competitions/cup.h"
#include "competitions/league.h"
#include "competitions/screens/competition_screens.h"
#include "competitions/screens/cup_table.h"
#include "platform/core/engine.h"
#include "platform/core/random.h"
#include "platform/core/scene_manager.h"
#include "platform/files/assets.h"
#include "platform/files/data_folder.h"
#include "platform/log/log.h"
#include "platform/prefs/player_prefs.h"
#include "platform/render/screenshot.h"

namespace {

// League 13 lists 36 teams and plays with the cap of 24; cup 1 draws 32 teams.
constexpr int kBigLeague = 13;
constexpr int kBigCup = 1;

struct Folder {
    std::filesystem::path path;
    ~Folder() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
};

// Sets up on the first call only, through the initialiser of the static pointer; later calls just
// return it. The folder is declared before the pointer because the lambda assigns its path.
DataImportManager& catalogue() {
    static Folder folder;
    static DataImportManager* c = [] {
        pf::log::setConsoleEnabled(false);
        pf::setAssetsFolder(PITCHFLICK_SOURCE_ASSETS);
        folder.path = std::filesystem::temp_directory_path() / ("pf-screens-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder.path);
        pf::files::setDataFolder(folder.path.string());
        pf::PlayerPrefs::ResetForTests(folder.path.string());
        pf::Random::Seed(1);
        registerCompetitionScreens();
        // An empty scene to leave a screen for, so that each timed opening starts from nothing on
        // show.
        pf::SceneManager::Register("Empty", [] {});
        pf::SceneManager::Register("Menu-sc", [] {});
        return &DataImportManager::Instance();
    }();
    return *c;
}

// A season at its middle round, so the table and fixtures are full.
void midSeason() {
    // The player is the last team listed, which in this league lies beyond the cap of 24.
    auto& c = catalogue();
    const int player = c.getTeamsForLeague(kBigLeague).back()->teamId;
    auto l = League::Build(c.getLeagueById(kBigLeague), c.getTeamById(player), kBigLeague, player, 0);
    // Every round is a 1-0 win for the player. With 46 rounds, 23 are played; an odd count rounds
    // down.
    for (size_t r = 0; r < l->Rounds.size() / 2; ++r) l->playRound(1, 0);
    League::setInstance(l);
}

// A 32-team cup at its round of 16, the bracket on screen; with groups or without.
void cupAtRoundOf16(bool groups) {
    auto& c = catalogue();
    // The definition is copied because the catalogue shares its own. Changing groups on the
    // original would carry over into the other variant of the benchmark and into later ones.
    auto def = std::make_shared<Cup32Teams>(*c.getCupById(kBigCup));
    def->groups = groups;
    auto cup = Cup::Build(def, c.getCupTeams(kBigCup).front()->teamId, 0, true);
    cup->hasGroups = groups;
    // The player wins 2-0 until three rounds separate the current one from the total: with five
    // rounds in all, the loop stops at round 2, as 5 - 2 = 3. It also stops as soon as
    // recordPlayerMatch returns false.
    while (cup->totalRounds - cup->currentRound > 3 && cup->recordPlayerMatch(2, 0)) {
    }
    Cup::setInstance(cup);
    // This pointer is static and outlives the scene, so it is cleared to keep the previous
    // iteration's cup from lingering in it.
    CupController::cup = nullptr;
}

// LoadScene only asks for the change, so two frames must pass before there is something to render.
// The time of an opening therefore holds both frames and one full software render.
void open(const char* scene, pf::OffscreenTarget& target) {
    pf::SceneManager::LoadScene(scene);
    pf::Engine::get().runFrame(1.0f / 60);  // the load happens at the end of this frame
    pf::Engine::get().runFrame(1.0f / 60);  // the screen starts and draws
    target.render();
}

void BM_OpenLeagueTable24Teams(benchmark::State& state) {
    pf::OffscreenTarget target(1280, 720);
    for (auto _ : state) {
        // Building the season and leaving the old screen happen with the clock stopped. The frame
        // after LoadScene is needed, as the previous table would otherwise be torn down inside the
        // timed part.
        state.PauseTiming();
        midSeason();
        pf::SceneManager::LoadScene("Empty");
        pf::Engine::get().runFrame(1.0f / 60);
        state.ResumeTiming();
        open("LeagueTable-sc", target);
    }
}
BENCHMARK(BM_OpenLeagueTable24Teams)->Unit(benchmark::kMillisecond);

void BM_LeagueTableFrame24Teams(benchmark::State& state) {
    pf::OffscreenTarget target(1280, 720);
    midSeason();
    // Opened once before the loop, so the first render's one-off work stays out of the frame time.
    open("LeagueTable-sc", target);
    for (auto _ : state) {
        pf::Engine::get().runFrame(1.0f / 60);
        target.render();
    }
}
BENCHMARK(BM_LeagueTableFrame24Teams)->Unit(benchmark::kMillisecond);

void BM_OpenCupTable32Teams(benchmark::State& state) {
    pf::OffscreenTarget target(1280, 720);
    for (auto _ : state) {
        state.PauseTiming();
        // The argument picks the variant: 1 plays the cup with groups, 0 without. Each Arg below
        // registers a run of its own.
        cupAtRoundOf16(state.range(0) != 0);
        pf::SceneManager::LoadScene("Empty");
        pf::Engine::get().runFrame(1.0f / 60);
        state.ResumeTiming();
        open("CupTable-sc", target);
    }
    state.SetLabel(state.range(0) ? "with groups" : "without groups");
}
BENCHMARK(BM_OpenCupTable32Teams)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_CupTableFrame32Teams(benchmark::State& state) {
    pf::OffscreenTarget target(1280, 720);
    cupAtRoundOf16(state.range(0) != 0);
    open("CupTable-sc", target);
    for (auto _ : state) {
        pf::Engine::get().runFrame(1.0f / 60);
        target.render();
    }
    state.SetLabel(state.range(0) ? "with groups, bracket shown" : "without groups, bracket shown");
}
BENCHMARK(BM_CupTableFrame32Teams)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace

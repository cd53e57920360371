/*
 * Times whole competitions played without a screen, and the saving and loading of finished ones. A
 * shared set-up points assets, data and preferences at their folders once per process, then hands
 * out the catalogue. Two helpers build a season or a cup in slot 0 and feed the player's simulated
 * scores back until nothing is left to play. The save benches play once outside the timed loop,
 * then write and read slot 0 again and again.
 */
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "catalogue/data_import_manager.h"
#include "competitions/cup.h"
#include "competitions/league.h"
#include "platform/core/random.h"
#include "platform/files/assets.h"
#include "platform/files/data_folder.h"
#include "platform/log/log.h"
#include "platform/prefs/player_prefs.h"

namespace {

// League 13 of the shipped tables lists 36 teams, so its season plays with the cap of 24;
// cup 1 draws 32 teams into groups with return legs.
constexpr int kBigLeague = 13;
constexpr int kGroupCup = 1;

// Removes the bench's data folder at exit.
struct TempFolder {
    std::filesystem::path path;
    // The error_code overload keeps a failed removal from throwing out of a destructor. An empty
    // path means the set-up never got as far as making a folder.
    ~TempFolder() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
};

DataImportManager& setUp() {
    static bool done = false;
    static TempFolder folder;
    if (!done) {
        pf::log::setConsoleEnabled(false);
        pf::setAssetsFolder(PITCHFLICK_SOURCE_ASSETS);
        auto dir = std::filesystem::temp_directory_path() / ("pf-competitions-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        folder.path = dir;
        pf::files::setDataFolder(dir.string());
        pf::PlayerPrefs::ResetForTests(dir.string());
        // A fixed seed makes the draws and scores repeatable. It is set once per process, so each
        // benchmark carries on from where the one before left the sequence.
        pf::Random::Seed(1);
        done = true;
    }
    // Asked for last, so the catalogue is first created with the asset and data folders already in
    // place.
    return DataImportManager::Instance();
}

// Needs a league with at least one team, since front() on an empty list is undefined.
int firstTeamOf(DataImportManager& c, int leagueId) { return c.getTeamsForLeague(leagueId).front()->teamId; }

// The player's matches are simulated like the others, as the --simulate command plays them.
std::shared_ptr<League> playSeason(DataImportManager& c, int playerId) {
    auto l = League::Build(c.getLeagueById(kBigLeague), c.getTeamById(playerId), kBigLeague, playerId, 0);
    while (auto m = l->getPlayerNextMatch()) {
        // The simulated score is in team A, team B order, but playRound takes the player's goals
        // first. If the player is team B and the match ends 1-3, the call is playRound(3, 1).
        auto [a, b] = m->simulateScore(true);
        if (m->teamA->playerTeam) l->playRound(a, b);
        else l->playRound(b, a);
    }
    return l;
}

std::shared_ptr<Cup> playCup(DataImportManager& c, int playerId) {
    auto cup = Cup::Build(c.getCupById(kGroupCup), playerId, 0, true);
    while (!cup->cupFinished) {
        auto m = cup->getPlayerNextMatch();
        // The flag is true in group rounds, as in a season, and false in knockout rounds.
        auto [a, b] = m->simulateScore(!cup->isKnockoutRound(cup->currentRound));
        if (m->teamA->playerTeam) cup->recordPlayerMatch(a, b);
        else cup->recordPlayerMatch(b, a);
    }
    return cup;
}

void BM_Season24Teams(benchmark::State& state) {
    auto& c = setUp();
    const int player = firstTeamOf(c, kBigLeague);
    size_t matches = 0;
    for (auto _ : state) {
        auto l = playSeason(c, player);
        for (const auto& r : l->Rounds) matches += r.roundMatches.size();
        benchmark::DoNotOptimize(l);
    }
    // kIsRate divides the total by the measured time, so the counter reads as matches per second
    // over all iterations.
    state.counters["matches"] = benchmark::Counter(double(matches), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Season24Teams)->Iterations(1000)->Unit(benchmark::kMillisecond);

void BM_Cup32TeamsGroupsReturnLegs(benchmark::State& state) {
    auto& c = setUp();
    const int player = firstTeamOf(c, 6);
    size_t matches = 0;
    for (auto _ : state) {
        auto cup = playCup(c, player);
        for (const auto& r : cup->rounds) matches += r.roundMatches.size();
        benchmark::DoNotOptimize(cup);
    }
    state.counters["matches"] = benchmark::Counter(double(matches), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Cup32TeamsGroupsReturnLegs)->Iterations(1000)->Unit(benchmark::kMillisecond);

// One save and one load of a finished season: every fixture holds a result.
void BM_SaveAndLoadSeason24(benchmark::State& state) {
    auto& c = setUp();
    auto l = playSeason(c, firstTeamOf(c, kBigLeague));
    for (auto _ : state) {
        // SkipWithError marks the run as failed and stops the loop at its next check, but the rest
        // of this iteration still runs.
        if (!l->SaveData()) state.SkipWithError("the season could not be saved");
        benchmark::DoNotOptimize(League::getSavedLeague(0));
    }
    state.counters["bytes"] = double(std::filesystem::file_size(pf::files::dataPath("/league-0.json")));
}
BENCHMARK(BM_SaveAndLoadSeason24)->Unit(benchmark::kMillisecond);

void BM_SaveAndLoadCup32(benchmark::State& state) {
    auto& c = setUp();
    auto cup = playCup(c, firstTeamOf(c, 6));
    for (auto _ : state) {
        if (!cup->SaveData()) state.SkipWithError("the cup could not be saved");
        benchmark::DoNotOptimize(Cup::getSavedCup(0));
    }
    state.counters["bytes"] = double(std::filesystem::file_size(pf::files::dataPath("/cup-0.json")));
}
BENCHMARK(BM_SaveAndLoadCup32)->Unit(benchmark::kMillisecond);

}  // namespace

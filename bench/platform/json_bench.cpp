/*
 * Times writing a generated league as indented JSON with references, and reading that text back.
 * The matches point at the same Team objects as the league's own list, so the graph is full of
 * shared nodes. Both benchmarks start from makeLeague, and the reader's input is the writer's
 * output. After each read a pointer comparison confirms that the sharing survived.
 */
#include "platform/json/records.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

struct Team {
    std::string name;
    std::int32_t formation = 0;
    float rating = 50.f;
    std::int32_t points = 0;
    PF_RECORD(Team, name, formation, rating, points)
};

struct Match {
    std::shared_ptr<Team> home;
    std::shared_ptr<Team> away;
    // Empty means no score yet; makeLeague leaves the later rounds that way.
    std::optional<std::int32_t> homeGoals;
    std::optional<std::int32_t> awayGoals;
    PF_RECORD(Match, home, away, homeGoals, awayGoals)
};

struct Round {
    std::int32_t number = 0;
    std::vector<std::shared_ptr<Match>> matches;
    PF_RECORD(Round, number, matches)
};

struct League {
    std::string name;
    std::vector<std::shared_ptr<Team>> teams;
    std::vector<Round> rounds;
    PF_RECORD(League, name, teams, rounds)
};

// A full 24-team round-robin: 23 rounds of 12 matches, every side a shared team.
League makeLeague() {
    constexpr int kTeams = 24;
    League l;
    l.name = "Coast League";
    for (int t = 0; t < kTeams; ++t)
        l.teams.push_back(std::make_shared<Team>(Team{"Team " + std::to_string(t), t % 3, 40.f + 0.5f * t, 0}));
    for (int r = 0; r < kTeams - 1; ++r) {
        Round round{r + 1, {}};
        for (int m = 0; m < kTeams / 2; ++m) {
            auto match = std::make_shared<Match>();
            // Circle method: team 23 stays fixed while the other 23 rotate, so every team plays
            // once a round. In round index 5, match 0 is team 23 against team 5, and match 3 is (5
            // + 3) % 23 = 8 against (5 + 23 - 3) % 23 = 2.
            match->home = l.teams[m == 0 ? kTeams - 1 : (r + m) % (kTeams - 1)];
            match->away = l.teams[(r + kTeams - 1 - m) % (kTeams - 1)];
            // Rounds 1 to 12 get scores and 13 to 23 stay empty, so both states of the optionals
            // are written and read.
            if (r < 12) {
                match->homeGoals = (r + m) % 4;
                match->awayGoals = (r * m) % 3;
            }
            round.matches.push_back(match);
        }
        l.rounds.push_back(std::move(round));
    }
    return l;
}

void BM_WriteLeagueWithRefs(benchmark::State& state) {
    const League league = makeLeague();
    size_t bytes = 0;
    for (auto _ : state) {
        std::string text = pf::json::writeIndentedWithRefs(league);
        bytes = text.size();
        benchmark::DoNotOptimize(text);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_WriteLeagueWithRefs)->Unit(benchmark::kMicrosecond);

void BM_ReadLeagueWithRefs(benchmark::State& state) {
    const std::string text = pf::json::writeIndentedWithRefs(makeLeague());
    for (auto _ : state) {
        League league = pf::json::readWithRefs<League>(text);
        // Compares addresses, not contents: an equal copy of team 8 would still count as lost
        // sharing.
        if (league.rounds[5].matches[3]->home != league.teams[(5 + 3) % 23]) state.SkipWithError("sharing lost");
        benchmark::DoNotOptimize(league);
    }
    state.counters["bytes"] = static_cast<double>(text.size());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReadLeagueWithRefs)->Unit(benchmark::kMicrosecond);

}  // namespace

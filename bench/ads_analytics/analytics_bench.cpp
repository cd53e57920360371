// What analytics costs the main thread: logging one event, and shaping one batch for the intake
// (the HTTP itself runs on the cloud client's worker).
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include "ads_analytics/analytics_manager.h"
#include "cloud/user_manager.h"
#include "platform/core/engine.h"
#include "platform/log/log.h"

using pitchflick::analytics::AnalyticsEvent;
using pitchflick::analytics::AnalyticsManager;

// Runs with AnalyticsInitialized raised by hand, as no sign-in takes place here. The flag and the
// engine are both put back at the end, so the next benchmark in this process does not inherit
// them.
static void BM_LogGameFinished(benchmark::State& state) {
    pf::log::setConsoleEnabled(false);
    pf::Engine::get().reset();
    pitchflick::gamecloud::UserManager::AnalyticsInitialized = true;
    AnalyticsManager& m = AnalyticsManager::Instance();
    for (auto _ : state) {
        m.LogGameFinished("Atlético Lisboa", "Étoile du Nord", 180, 3, 2, "1P", false);
        // Keeps the queue bounded however many iterations the library picks: once 1000 events
        // wait, all are dropped. The check and the discard fall inside the timed loop, so their
        // small cost is part of the result.
        if (m.uploader().queued() >= 1000) m.uploader().discardQueued();
    }
    pitchflick::gamecloud::UserManager::AnalyticsInitialized = false;
    pf::Engine::get().reset();
}
BENCHMARK(BM_LogGameFinished);

static void BM_BatchBody(benchmark::State& state) {
    // One iteration shapes all 25 events, so divide the reported time by 25 for the cost of one.
    std::vector<AnalyticsEvent> events(25, AnalyticsEvent{"game_finished",
                                                         {{"team_name", std::string("Atlético Lisboa")},
                                                          {"teamB_name", std::string("Étoile du Nord")},
                                                          {"game_duration", std::int64_t{180}},
                                                          {"goal_A", std::int64_t{3}},
                                                          {"goal_B", std::int64_t{2}},
                                                          {"game_mode", std::string("1P")},
                                                          {"disconnected", std::int64_t{0}},
                                                          {"GG", std::int64_t{0}}},
                                                         1798000000000});
    for (auto _ : state) {
        nlohmann::json list = nlohmann::json::array();
        for (const auto& e : events) list.push_back(pitchflick::analytics::toJson(e));
        // A braced list of pairs that start with a string becomes a JSON object, while events
        // stays an array. Moving the list avoids a deep copy of the 25 events.
        std::string body = nlohmann::json{{"events", std::move(list)}, {"userProperties", {{"language", "English"}}}}.dump();
        benchmark::DoNotOptimize(body);
    }
}
BENCHMARK(BM_BatchBody);

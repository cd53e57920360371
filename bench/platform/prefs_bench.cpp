/*
 * Measures a flush against a store of 43 keys in a temporary folder of its own: 42 are set and
 * flushed before the loop, and the loop keeps changing the remaining one. The store is pointed at
 * the folder before anything is set.
 */
#include "platform/log/log.h"
#include "platform/prefs/player_prefs.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// One setting changed in a frame, then the end-of-frame durable write.
void BM_PrefsChangeAndFlush(benchmark::State& state) {
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / "pf-prefs-bench-XXXXXX").string();
    // mkdtemp writes the real name over the X characters, so from here on pattern is the folder's
    // path.
    if (!::mkdtemp(pattern.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    pf::PlayerPrefs::ResetForTests(pattern);
    // About what a player accumulates: settings, unlocks, last choices.
    for (int i = 0; i < 40; ++i) pf::PlayerPrefs::SetInt("unlock." + std::to_string(i), i);
    pf::PlayerPrefs::SetFloat("audio.music", 0.7f);
    pf::PlayerPrefs::SetString("player.name", "Flick Master");
    pf::PlayerPrefs::FlushIfDirty();

    std::int32_t n = 0;
    for (auto _ : state) {
        // A new number each pass gives every flush a real change to write.
        pf::PlayerPrefs::SetInt("stats.flicks", ++n);
        if (!pf::PlayerPrefs::FlushIfDirty()) state.SkipWithError("write failed");
    }
    state.counters["bytes"] = static_cast<double>(fs::file_size(fs::path(pattern) / "prefs.json"));
    pf::PlayerPrefs::ResetForTests(pattern);
    fs::remove_all(pattern);
    pf::PlayerPrefs::ResetForTests("");
}
BENCHMARK(BM_PrefsChangeAndFlush)->Unit(benchmark::kMicrosecond);

}  // namespace

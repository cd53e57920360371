// Each change rewrites the whole store file, logos included: the cost of one change with a
// store holding many 800x800 logos, and the file size it reaches.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>

#include <unistd.h>

#include "catalogue/team_changes_tracker.h"
#include "platform/files/data_folder.h"
#include "platform/log/log.h"
#include "platform/render/texture.h"

namespace {

// A badge-like picture: flat rings and stripes with soft edges, as the logo panel makes them.
std::vector<std::uint8_t> logoPng(int seed) {
    pf::Texture t(800, 800);
    for (int y = 0; y < 800; ++y)
        for (int x = 0; x < 800; ++x) {
            const float dx = x - 400.0f, dy = y - 400.0f, r = std::sqrt(dx * dx + dy * dy);
            const int band = int(r / 60 + seed) % 3;
            const float stripe = 0.5f + 0.5f * std::sin((x + y + seed * 17) * 0.02f);
            pf::Color c = band == 0   ? pf::Color(0.9f, 0.2f + 0.01f * seed, 0.2f, 1)
                          : band == 1 ? pf::Color(1, 1, 1, 1)
                                      : pf::Color(0.1f, 0.2f, 0.6f * stripe + 0.3f, 1);
            if (r > 390) c = pf::Color(0, 1, 0, 1);
            t.SetPixel(x, y, c);
        }
    return t.EncodeToPNG();
}

void BM_ChangeWithFiftyLogos(benchmark::State& state) {
    pf::log::setConsoleEnabled(false);
    const auto dir = std::filesystem::temp_directory_path() / ("pf-store-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    pf::files::setDataFolder(dir.string());
    TeamChangesTracker store;
    for (int i = 0; i < 50; ++i) {
        TeamChange c;
        c.TeamId = 101 + i;
        c.NewLogo = logoPng(i);
        store.LogoChanges.push_back(std::move(c));
    }
    int n = 0;
    for (auto _ : state) store.AddNameChange(101 + n++ % 50, "Renamed " + std::to_string(n));
    state.counters["file_MB"] = double(std::filesystem::file_size(dir / "teameditor.json")) / 1e6;
    std::filesystem::remove_all(dir);
    pf::files::setDataFolder("");
}
BENCHMARK(BM_ChangeWithFiftyLogos)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

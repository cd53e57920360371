// The game's frame while the daily board's calls are in flight: the board asks a real service
// on loopback for a day of 60 players again and again, and each answer is read and turned into
// rows on the main thread. The calls themselves run on the cloud client's own thread, so a frame
// should cost about what it costs with nothing in flight.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <unistd.h>

#include "cloud/cloud_client.h"
#include "cloud/leaderboard_daily_controller.h"
#include "cloud/user_manager.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/log/log.h"
#include "platform/prefs/player_prefs.h"
#include "platform/threads/main_thread_queue.h"
#include "platform/ui/ui_factory.h"
#include "server/cloud/embedded_cloud.h"
#include "server/cloud/operator_commands.h"
#include "server/cloud/storage.h"

namespace {

using namespace pf;
using namespace pitchflick;
using Clock = std::chrono::steady_clock;

// Holds one service, one client and one board for a run. The constructor's order matters: the
// service must exist before its base URL is read, the client must be attached before signing in,
// and the board is built last, once there is a user.
struct BoardRig {
    std::filesystem::path folder = std::filesystem::temp_directory_path() / ("pf-board-bench-" + std::to_string(::getpid()));
    std::unique_ptr<cloud::EmbeddedCloud> service;
    std::unique_ptr<gamecloud::CloudClient> client;
    gamecloud::LeaderboardDailyController* board = nullptr;

    BoardRig() {
        log::setConsoleEnabled(false);
        Engine::get().reset();
        // A process id can come round again, so a folder left by an earlier run is cleared before
        // the service opens its files there.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder / "cloud");
        PlayerPrefs::ResetForTests(folder.string());
        service = std::make_unique<cloud::EmbeddedCloud>(
            cloud::EmbeddedCloudOptions{(folder / "cloud").string(), PITCHFLICK_SOURCE_ASSETS, "PT"});
        {
            // The inner block closes this second handle on the database as soon as the board is
            // seeded, before the client makes its first call.
            auto storage = cloud::openStorage({(folder / "cloud" / "cloud.sqlite3").string(), 1, false});
            auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::system_clock::now().time_since_epoch()).count();
            cloud::seedBoard(*storage, 60, 0, 10, now, 3);
        }
        gamecloud::CloudClientOptions options;
        options.baseUrl = service->baseUrl();
        client = std::make_unique<gamecloud::CloudClient>(options);
        gamecloud::UserManager::Instance().resetForTests();
        gamecloud::UserManager::Instance().attach(client.get());
        signIn();
        build();
    }
    // Takes things down in dependency order. The engine goes first, and the board pointer dangles
    // from then on. The client goes before the service it talks to, and what it left on the
    // main-thread queue is drained until nothing is pending, as a drained task may queue another.
    // The folder is removed last, after the service and the preferences have let go of it.
    ~BoardRig() {
        Engine::get().reset();
        gamecloud::UserManager::Instance().resetForTests();
        client.reset();
        while (MainThreadQueue::pending()) MainThreadQueue::drain();
        service.reset();
        PlayerPrefs::ResetForTests("");
        std::filesystem::remove_all(folder);
    }
    // Turns the asynchronous sign-in into a blocking one by running frames until the reply has
    // been handled. The callback writes to the local done by reference, so this method must not
    // return before it has run.
    void signIn() {
        bool done = false;
        client->request("POST", "/v1/auth/anonymous", nlohmann::json::object(), [&](const gamecloud::CloudReply& r) {
            client->storeSignIn({r.body["userId"], r.body["token"]});
            PlayerPrefs::SetString("userId", r.body["userId"].get<std::string>());
            done = true;
        });
        while (!done) Engine::get().runFrame(1.0f / 60);
    }
    void build() {
        Canvas& canvas = ui::CreateCanvas("Board");
        board = &canvas.gameObject().AddComponent<gamecloud::LeaderboardDailyController>();
        ScrollRect& list = ui::CreateScrollView(canvas.transform(), "BoardList", {0, 0, 800, 446});
        list.content->gameObject().AddComponent<VerticalLayoutGroup>().fitHeight = true;
        board->contentPanel = &list.content->transform();
        board->LoadingPanel = &ui::CreateObject("LoadingPanel", *board->contentPanel, {0, 0, 800, 56});
        board->ErrorPanel = &ui::CreateObject("ErrorPanel", *board->contentPanel, {0, 0, 800, 56});
        // Makes one row for the board to fill. The loop goes over the addresses of the seven Text
        // pointers, so each pass creates a cell and stores it in the matching field. All cells
        // share one rectangle and overlap, which does not matter here because the bench renders to
        // no target.
        board->rowTemplate = [](Transform* parent) -> GameObject& {
            GameObject& row = ui::CreateObject("BoardRow", *parent, {0, 0, 800, 44});
            auto& filler = row.AddComponent<gamecloud::LeaderBoardRankController>();
            filler.background = &row.AddComponent<Image>();
            for (pf::Text** t : {&filler.rankText, &filler.nameText, &filler.pointsText, &filler.playedText,
                                 &filler.wonText, &filler.drawText, &filler.lostText})
                *t = &ui::CreateText(row.transform(), "cell", "", {0, 0, 80, 44}, 22);
            return row;
        };
        board->separatorTemplate = [](Transform* parent) -> GameObject& {
            return ui::CreateObject("BoardSeparator", *parent, {0, 0, 800, 26});
        };
        Engine::get().runFrame(1.0f / 60);
        board->Init();
    }
};

// Times runFrame alone with its own clock, so the counters leave out the cost of starting a
// request, while the library's time per iteration includes it. The worst frame is kept next to the
// mean because a single long frame hardly moves the mean: one of 20 ms among 999 of 1 ms gives a
// mean of about 1.02 ms.
void runFrames(benchmark::State& state, bool fetching) {
    BoardRig rig;
    double worst = 0, total = 0;
    long long frames = 0;
    int answers = 0;
    for (auto _ : state) {
        // A new round is asked for only when no call is left in flight, so requests follow one
        // another and do not pile up.
        if (fetching && rig.client->inFlight() == 0) {
            // Counts the rounds asked for. The last one may still be in flight when the loop ends,
            // and is then left to the rig's destructor.
            ++answers;
            rig.board->rankingByDate.clear();  // ask again: the board's cache is not what is measured
            rig.board->LoadRanking();
        }
        const auto start = Clock::now();
        Engine::get().runFrame(1.0f / 60);
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        worst = std::max(worst, ms);
        total += ms;
        ++frames;
    }
    state.counters["worst_frame_ms"] = worst;
    state.counters["mean_frame_ms"] = frames ? total / frames : 0;
    state.counters["answers"] = answers;
}

void BM_BoardFrameNothingInFlight(benchmark::State& state) { runFrames(state, false); }
void BM_BoardFrameWhileFetching(benchmark::State& state) { runFrames(state, true); }
BENCHMARK(BM_BoardFrameNothingInFlight)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_BoardFrameWhileFetching)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

}  // namespace

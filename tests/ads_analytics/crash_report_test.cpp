// Crash reports end to end: a forced crash in a child process leaves a report; the next start
// sends it to a real cloud service on loopback and removes it once accepted.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>
#include <fstream>
#include <regex>

#include "ads_analytics/crash_report_sender.h"
#include "cloud/cloud_client.h"
#include "platform/threads/main_thread_queue.h"
#include "server/cloud/cloud_server.h"
#include "tests/ads_analytics/analytics_cloud_support.h"
#include "tests/cloud/game_against_cloud.h"

namespace {

using cloudgame::Outcome;
using cloudgame::Sandbox;

std::vector<std::filesystem::path> filesIn(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> out;
    if (std::filesystem::exists(folder))
        for (const auto& e : std::filesystem::directory_iterator(folder)) out.push_back(e.path());
    return out;
}

TEST(CrashReports, AForcedCrashIsReportedAtTheNextStart) {
    struct Case {
        const char* flag;
        const char* message;  // how the report's message starts
    };
    const Case cases[] = {
        {"--crash-test", "Uncaught exception std::runtime_error: crash test"},
        {"--crash-test=signal", "Fatal signal 11 (SIGSEGV"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flag);
        Sandbox box("crash");
        const auto folder = box.gameFolder("p1");
        std::filesystem::create_directories(folder);
        Outcome crashed = cloudgame::run(std::string(PITCHFLICK_BINARY) + " --headless --data-dir " +
                                         folder.string() + " --cloud " + box.url() + " " + c.flag);
        ASSERT_NE(crashed.code, 0) << crashed.output;
        auto reports = filesIn(folder / "crash_reports");
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0].extension(), ".crash");
        // A report that cannot be read is kept aside, not sent and not lost.
        std::ofstream(folder / "crash_reports" / "crash-1-1.crash") << "half a report";

        Outcome next = box.script("p1", "await state account /connected true 15\n"
                                        "await state analytics /crashReports/sent 1 15\nprint state account\n");
        ASSERT_EQ(next.code, 0) << next.output;
        auto left = filesIn(folder / "crash_reports");
        ASSERT_EQ(left.size(), 1u);
        EXPECT_NE(left[0].filename().string().find("crash-1-1.crash.bad-"), std::string::npos) << left[0];

        auto stored = cloudgame::storedCrashes(box.gameFolder("x").parent_path() / "cloud");
        ASSERT_EQ(stored.size(), 1u);
        const auto& report = stored[0].report;
        EXPECT_EQ(report["message"].get<std::string>().rfind(c.message, 0), 0u) << report.dump();
        // The version and the build the stack's offsets belong to.
        EXPECT_TRUE(std::regex_match(report["version"].get<std::string>(),
                                     std::regex(std::string(PITCHFLICK_VERSION) + R"(\+[0-9a-f]{40})")))
            << report["version"];
        EXPECT_EQ(report["fatal"], true);
        EXPECT_TRUE(report["time"].is_number_integer());
        // The stack reaches back to where the game crashed, its names demangled.
        EXPECT_NE(report["stack"].get<std::string>().find("pitchflick::installCrashReports("), std::string::npos)
            << report["stack"];
        std::smatch m;
        const std::string out = next.output;
        ASSERT_TRUE(std::regex_search(out, m, std::regex(R"re("userId":"([^"]+)")re")));
        EXPECT_EQ(stored[0].userId, m[1].str());
    }
}

// Over the service's daily quota the reports stay where they are for a later start.
TEST(CrashReports, ReportsOverTheQuotaWaitForALaterStart) {
    Sandbox box("crash-quota");
    const auto folder = box.gameFolder("quota");
    std::filesystem::create_directories(folder / "crash_reports");
    for (const char* name : {"crash-100-1.crash", "crash-200-1.crash", "crash-300-1.crash"})
        std::ofstream(folder / "crash_reports" / name) << "pitchflick crash report\nmessage: boom\nstack:\n" << name << "\n";

    pitchflick::cloud::CloudConfig config;
    config.port = 0;
    config.dataDir = (folder / "cloud").string();
    config.logLevel = pitchflick::cloud::log::Level::off;
    config.crashReportsPerDay = 1;
    pitchflick::cloud::CloudServer server(config);
    pitchflick::gamecloud::CloudClient client({"http://127.0.0.1:" + std::to_string(server.start())});
    bool signedIn = false;
    client.request("POST", "/v1/auth/anonymous", nlohmann::json::object(), [&](const auto& r) {
        client.storeSignIn({r.body["userId"], r.body["token"]});
        signedIn = true;
    });
    pitchflick::crash::CrashReportSender sender((folder / "crash_reports").string());
    auto until = [](auto holds) {
        for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5); std::chrono::steady_clock::now() < end;) {
            pf::MainThreadQueue::drain();
            if (holds()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    };
    ASSERT_TRUE(until([&] { return signedIn; }));
    sender.sendPending(&client, true);
    ASSERT_TRUE(until([&] { return !sender.state()["sending"].get<bool>(); }));
    EXPECT_EQ(sender.state()["sent"], 1);
    EXPECT_EQ(sender.state()["waiting"], 2);  // the oldest went; the next was refused and both stay
    auto left = filesIn(folder / "crash_reports");
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left.front().filename(), "crash-200-1.crash");
}

}  // namespace

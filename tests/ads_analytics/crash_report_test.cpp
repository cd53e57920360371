// Crash reports end to end: a forced crash in a child process leaves a report; the next start
// sends it to a real cloud service on loopback and removes it once accepted.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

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

}  // namespace

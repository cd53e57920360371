// A game that quits before it ever talks to its cloud must still exit.
#include <chrono>
#include <future>
#include <thread>

#include "server/cloud/embedded_cloud.h"
#include "tests/server/cloud/cloud_test_support.h"

using namespace cloudtest;

TEST(EmbeddedCloud, StopsWithoutHavingServedARequest) {
    auto dir = freshFolder("embedded-idle");
    // Shutdown raced the listener's start-up, so one round is not enough to show it; a hung stop
    // fails here after its deadline instead of holding up the whole suite.
    auto done = std::make_shared<std::promise<void>>();
    auto finished = done->get_future();
    std::thread([done, dir] {
        for (int round = 0; round < 20; ++round) pitchflick::cloud::EmbeddedCloud cloud({dir.string(), "", "ES"});
        {
            pitchflick::cloud::EmbeddedCloud cloud({dir.string(), "", "ES"});
            cloud.stop();
        }
        done->set_value();
    }).detach();
    ASSERT_EQ(finished.wait_for(std::chrono::seconds(30)), std::future_status::ready)
        << "destroying an idle embedded cloud did not return";
    std::filesystem::remove_all(dir);
}

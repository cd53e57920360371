// The uploader with the real cloud client: a batch the service could not take comes back and
// goes later; one it refuses is dropped rather than retried forever.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "ads_analytics/analytics_uploader.h"
#include "cloud/cloud_client.h"
#include "platform/threads/main_thread_queue.h"
#include "server/cloud/cloud_server.h"
#include "server/cloud/embedded_cloud.h"
#include "tests/ads_analytics/analytics_cloud_support.h"

namespace {

using namespace std::chrono_literals;
using pitchflick::analytics::AnalyticsEvent;
using pitchflick::analytics::AnalyticsUploader;
using pitchflick::gamecloud::CloudClient;
using Clock = std::chrono::steady_clock;

// Runs a real cloud service inside the test process, with one client that reaches it and one whose
// address does not answer. Answers are delivered through the main thread queue, so nothing arrives
// unless a test keeps draining it with until().
class UploaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's
        // folders.
        folder_ = std::filesystem::temp_directory_path() / ("pf-uploader-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        cloud_ = std::make_unique<pitchflick::cloud::EmbeddedCloud>(
            pitchflick::cloud::EmbeddedCloudOptions{folder_.string(), PITCHFLICK_SOURCE_ASSETS, "PT"});
        live_ = std::make_unique<CloudClient>(pitchflick::gamecloud::CloudClientOptions{cloud_->baseUrl()});
        dead_ = std::make_unique<CloudClient>(pitchflick::gamecloud::CloudClientOptions{"http://127.0.0.1:1"});
        // One sign-in for both: the dead address never answers, the live one knows it.
        bool done = false;
        // A failed assertion inside the callback only leaves the callback. `done` then stays
        // false, and the assertion on until() below is what stops the set-up.
        live_->request("POST", "/v1/auth/anonymous", nlohmann::json::object(), [&](const auto& r) {
            ASSERT_TRUE(r.ok()) << r.error;
            pitchflick::gamecloud::SignIn s{r.body["userId"], r.body["token"]};
            live_->storeSignIn(s);
            dead_->storeSignIn(s);
            done = true;
        });
        ASSERT_TRUE(until([&] { return done; }));
    }
    void TearDown() override {
        // The clients go before the service they talk to, and the folder goes last because the
        // service keeps its database there.
        live_.reset();
        dead_.reset();
        cloud_.reset();
        std::filesystem::remove_all(folder_);
    }
    // Delivers answers until `holds`, for at most five seconds.
    template <class Pred>
    bool until(Pred holds, const std::function<void()>& each = {}) {
        // Each round drains answers first, then runs `each`, then tests the condition. The tests
        // pass the uploader's tick as `each`, since it has no other driver here.
        for (auto end = Clock::now() + 5s; Clock::now() < end;) {
            pf::MainThreadQueue::drain();
            if (each) each();
            if (holds()) return true;
            std::this_thread::sleep_for(5ms);
        }
        return false;
    }
    static AnalyticsEvent event(const char* name, nlohmann::json value = "x") {
        AnalyticsEvent e{name, {}, 0};
        if (value.is_string()) e.params.emplace_back("p", value.get<std::string>());
        return e;
    }

    std::filesystem::path folder_;
    std::unique_ptr<pitchflick::cloud::EmbeddedCloud> cloud_;
    std::unique_ptr<CloudClient> live_, dead_;
};

TEST_F(UploaderTest, ABatchTheServiceCouldNotTakeIsSentLater) {
    // The uploader asks for its client through a lambda, so changing this pointer later moves it
    // to the working service with its queue intact.
    CloudClient* current = dead_.get();
    // With a batch size of 2, "first" and "second" leave together and "third" waits. The pauses
    // are milliseconds so that failure and retry fit within the five seconds of until().
    AnalyticsUploader uploader([&] { return current; }, [] { return true; },
                               {.batchSize = 2, .interval = 20ms, .longestPause = 100ms});
    uploader.enqueue(event("first"));
    uploader.enqueue(event("second"));
    uploader.enqueue(event("third"));
    // Waiting for nothing in flight as well makes the count below meaningful: the two failed
    // events are back beside the one that had not left.
    ASSERT_TRUE(until([&] { return uploader.failedBatches() == 1 && uploader.inFlight() == 0; },
                      [&] { uploader.tick(Clock::now()); }));
    EXPECT_EQ(uploader.queued(), 3u);  // back in the queue, in their order
    EXPECT_EQ(uploader.queuedEvents().front().name, "first");

    current = live_.get();
    // sentByName has one entry per name, and the three names differ, so a size of three means that
    // all have gone.
    ASSERT_TRUE(until([&] { return uploader.sentByName().size() == 3; }, [&] { uploader.tick(Clock::now()); }));
    auto stored = cloudgame::storedEvents(folder_);
    // Exactly three rows: the failed attempt left no duplicates. Rows come in id order, so the
    // positions show the order in which they were stored.
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_EQ(stored[0].name, "first");
    EXPECT_EQ(stored[2].name, "third");
    // A failed delivery that is retried does not count as a drop.
    EXPECT_TRUE(uploader.droppedByName().empty());
}

TEST_F(UploaderTest, ARefusedBatchIsDroppedAndTheNextOneStillGoes) {
    // One event per batch, so the refused name is alone in its batch and cannot take "fine" down
    // with it.
    AnalyticsUploader uploader([&] { return live_.get(); }, [] { return true; }, {.batchSize = 1, .interval = 1ms});
    uploader.enqueue(event("9starts_with_a_digit"));  // a name the intake refuses
    uploader.enqueue(event("fine"));
    ASSERT_TRUE(until([&] { return uploader.sentByName().count("fine") == 1; }, [&] { uploader.tick(Clock::now()); }));
    EXPECT_EQ(uploader.droppedByName().at("9starts_with_a_digit"), 1);
    EXPECT_EQ(uploader.queued(), 0u);
}

// Over the service's quota the batch waits as long as the service says, then goes: nothing is
// lost and nothing is sent sooner. The service's clock and the uploader's are both the test's.
TEST_F(UploaderTest, OverTheQuotaItWaitsAsTheServiceSaysAndKeepsTheEvents) {
    std::atomic<std::int64_t> serviceNow{1798070400000LL};
    pitchflick::cloud::CloudConfig config;
    config.port = 0;
    config.dataDir = (folder_ / "quota").string();
    config.logLevel = pitchflick::cloud::log::Level::off;
    config.analyticsEventsPerMinute = 1;  // ten at once, then one a minute
    config.clock = [&] { return serviceNow.load(); };
    pitchflick::cloud::CloudServer server(config);
    CloudClient client(pitchflick::gamecloud::CloudClientOptions{"http://127.0.0.1:" + std::to_string(server.start())});
    bool signedIn = false;
    client.request("POST", "/v1/auth/anonymous", nlohmann::json::object(), [&](const auto& r) {
        client.storeSignIn({r.body["userId"], r.body["token"]});
        signedIn = true;
    });
    ASSERT_TRUE(until([&] { return signedIn; }));

    AnalyticsUploader uploader([&] { return &client; }, [] { return true; },
                               {.batchSize = 10, .interval = 1ms, .longestPause = 600s});
    for (int i = 0; i < 12; ++i) uploader.enqueue(event("screen_view"));
    ASSERT_TRUE(until([&] { return uploader.failedBatches() == 1 && uploader.inFlight() == 0; },
                      [&] { uploader.tick(Clock::now()); }));
    const auto now = Clock::now();
    EXPECT_EQ(uploader.sentByName().at("screen_view"), 10);
    EXPECT_EQ(uploader.queued(), 2u);  // kept, to be sent again
    EXPECT_TRUE(uploader.droppedByName().empty());

    uploader.tick(now + 100s);  // two events at one a minute: the service asked for two minutes
    EXPECT_EQ(uploader.inFlight(), 0u);
    serviceNow += 120000;
    ASSERT_TRUE(until([&] { return uploader.sentByName().at("screen_view") == 12; }, [&] { uploader.tick(now + 121s); }));
    EXPECT_EQ(uploader.failedBatches(), 1);
}

}  // namespace

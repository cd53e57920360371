#pragma once
// Sends logged events to the cloud's analytics intake in batches, in the background: the main
// thread only queues and hands a batch to the cloud client, whose worker does the HTTP. A batch
// goes when enough events wait or the oldest has waited long enough; one batch is in flight at
// a time. A batch the service could not take (no answer, overloaded) comes back to the queue and
// is tried again later, with growing pauses and never sooner than the service's Retry-After (over
// its quota); one it refuses as malformed is dropped and logged.
#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "ads_analytics/analytics_event.h"

namespace pitchflick::gamecloud {
class CloudClient;
}

namespace pitchflick::analytics {

struct UploaderOptions {
    std::size_t batchSize = 25;                      // events per request (the intake takes 500)
    std::chrono::milliseconds interval{3000};        // longest wait of a queued event, wall clock
    std::chrono::milliseconds longestPause{300000};  // pause between retries grows up to this
    std::size_t maxQueued = 1000;                    // beyond it the oldest events are dropped
};

class AnalyticsUploader {
public:
    // `client` gives the running cloud client (may be null); `allowed` says whether anything
    // may leave the machine now. Both are asked on the main thread before every send.
    AnalyticsUploader(std::function<gamecloud::CloudClient*()> client, std::function<bool()> allowed,
                      UploaderOptions options = {});
    ~AnalyticsUploader();
    AnalyticsUploader(const AnalyticsUploader&) = delete;
    AnalyticsUploader& operator=(const AnalyticsUploader&) = delete;

    void enqueue(AnalyticsEvent event);
    // Sent along with every batch.
    void setUserProperty(const std::string& name, const std::string& value);

    // Main thread, every frame: sends a batch when one is due.
    void tick(std::chrono::steady_clock::time_point now);
    // Sends what is queued without waiting for the interval (the game is ending).
    void flush();
    // Forgets everything queued, counting it as dropped (the player withdrew the permission).
    void discardQueued();

    const std::map<std::string, int>& sentByName() const { return state_->sent; }
    // Dropped here: queue full, refused by the service, or no longer allowed to leave.
    const std::map<std::string, int>& droppedByName() const { return state_->dropped; }
    std::size_t queued() const { return state_->queue.size(); }
    const std::deque<AnalyticsEvent>& queuedEvents() const { return state_->queue; }
    std::size_t inFlight() const { return state_->batch.size(); }
    int failedBatches() const { return state_->failed; }
    const nlohmann::json& userProperties() const { return state_->properties; }

private:
    struct State {
        std::deque<AnalyticsEvent> queue;
        std::deque<AnalyticsEvent> batch;  // the one in flight
        std::map<std::string, int> sent, dropped;
        nlohmann::json properties = nlohmann::json::object();
        int failed = 0;
        std::chrono::steady_clock::time_point oldest{};
        std::chrono::steady_clock::time_point pausedUntil{};
        std::chrono::milliseconds pause{0};
        bool alive = true;
    };
    void send();

    std::function<gamecloud::CloudClient*()> client_;
    std::function<bool()> allowed_;
    UploaderOptions options_;
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace pitchflick::analytics

#include "ads_analytics/analytics_uploader.h"

#include <algorithm>

#include "ads_analytics/analytics_text.h"
#include "cloud/cloud_client.h"
#include "platform/log/log.h"

namespace pitchflick::analytics {

using Clock = std::chrono::steady_clock;

AnalyticsUploader::AnalyticsUploader(std::function<gamecloud::CloudClient*()> client, std::function<bool()> allowed,
                                     UploaderOptions options)
    : client_(std::move(client)), allowed_(std::move(allowed)), options_(options) {}

// Tells a reply that still holds the state that its uploader has ended.
AnalyticsUploader::~AnalyticsUploader() { state_->alive = false; }

void AnalyticsUploader::enqueue(AnalyticsEvent event) {
    auto& s = *state_;
    // The wait is measured from the event that ends an empty queue; later ones do not restart it.
    if (s.queue.empty()) s.oldest = Clock::now();
    s.queue.push_back(std::move(event));
    // A loop, because a returned batch can leave the queue over its limit: 1000 waiting plus 25
    // returned plus this one drops 26.
    while (s.queue.size() > options_.maxQueued) {
        ++s.dropped[s.queue.front().name];
        s.queue.pop_front();
    }
}

void AnalyticsUploader::setUserProperty(const std::string& name, const std::string& value) {
    // Bounded here because the JSON library throws when it serialises invalid UTF-8.
    state_->properties[name] = boundedUtf8(value, kMaxParamBytes);
}

void AnalyticsUploader::discardQueued() {
    auto& s = *state_;
    for (const auto& e : s.queue) ++s.dropped[e.name];
    s.queue.clear();
}

void AnalyticsUploader::tick(Clock::time_point now) {
    auto& s = *state_;
    // The pause after a failed batch holds back even a full queue.
    if (s.queue.empty() || !s.batch.empty() || now < s.pausedUntil) return;
    if (s.queue.size() < options_.batchSize && now - s.oldest < options_.interval) return;
    send();
}

void AnalyticsUploader::flush() {
    // Ignores the interval and the retry pause, but still waits for a batch in flight.
    if (!state_->queue.empty() && state_->batch.empty()) send();
}

void AnalyticsUploader::send() {
    auto& s = *state_;
    if (!allowed_ || !allowed_()) return discardQueued();
    gamecloud::CloudClient* client = client_ ? client_() : nullptr;
    // The intake takes events only from a signed-in player; they wait for the account.
    if (!client || !client->signIn()) return;

    const std::size_t n = std::min(options_.batchSize, s.queue.size());
    nlohmann::json events = nlohmann::json::array();
    for (std::size_t i = 0; i < n; ++i) {
        events.push_back(toJson(s.queue.front()));
        s.batch.push_back(std::move(s.queue.front()));
        s.queue.pop_front();
    }
    nlohmann::json body = {{"events", std::move(events)}, {"userProperties", s.properties}};
    std::weak_ptr<State> weak = state_;
    const auto interval = options_.interval, longest = options_.longestPause;
    client->request("POST", "/v1/analytics", body, [weak, interval, longest](const gamecloud::CloudReply& r) {
        auto state = weak.lock();
        if (!state || !state->alive) return;
        auto& st = *state;
        if (r.ok()) {
            for (const auto& e : st.batch) ++st.sent[e.name];
            st.batch.clear();
            st.pause = std::chrono::milliseconds(0);
            st.oldest = Clock::now();
            return;
        }
        ++st.failed;
        // A malformed batch would be refused forever: drop it. Anything else may pass later.
        if (r.status == 400 || r.status == 413) {
            pf::log::errorf("Analytics batch refused, {} events dropped: {}", st.batch.size(), r.error);
            for (const auto& e : st.batch) ++st.dropped[e.name];
            st.batch.clear();
            return;
        }
        pf::log::infof("Analytics batch not sent, kept for later: {}", r.error);
        while (!st.batch.empty()) {
            st.queue.push_front(std::move(st.batch.back()));
            st.batch.pop_back();
        }
        // Over its quota (429) the service says when to come back; sooner would be refused too.
        st.pause = std::min(longest, std::max({interval, st.pause * 2,
                                               std::chrono::milliseconds(std::int64_t{r.retryAfterSeconds} * 1000)}));
        st.pausedUntil = Clock::now() + st.pause;
    });
}

}  // namespace pitchflick::analytics

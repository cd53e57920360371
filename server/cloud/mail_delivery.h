#pragma once
// Sends stored feedback by mail through libcurl's SMTP, on a thread of its own so a slow mail
// server never holds up a request. A message that cannot be sent stays stored, undelivered.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "server/cloud/storage.h"

namespace pitchflick::cloud {

struct MailSettings {
    std::string url;  // "smtp://host:587" or "smtps://host:465"; empty turns mail off
    std::string user, password, from, to;
    bool requireTls = true;  // plain smtp:// upgrades with STARTTLS or fails
};

class MailDelivery {
public:
    // `storage` must outlive this object.
    MailDelivery(MailSettings settings, Storage& storage);
    ~MailDelivery();
    MailDelivery(const MailDelivery&) = delete;
    MailDelivery& operator=(const MailDelivery&) = delete;

    bool enabled() const { return !settings_.url.empty(); }
    void enqueue(const FeedbackRecord& feedback);
    // Waits until the queue is empty (used by a clean stop).
    void drain();

    // The message text, with header fields stripped of line breaks.
    static std::string compose(const MailSettings& settings, const FeedbackRecord& feedback);

private:
    void run();
    bool send(const FeedbackRecord& feedback);

    MailSettings settings_;
    Storage& storage_;
    std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<FeedbackRecord> queue_;
    bool stopping_ = false, busy_ = false;
    std::thread worker_;
};

}  // namespace pitchflick::cloud

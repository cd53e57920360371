/*
 * Queues feedback records and mails them one at a time from a single worker thread. enqueue adds
 * to queue_, run takes a record out, send composes and uploads it, and a successful one is marked
 * delivered in storage. mutex_ guards queue_, busy_ and stopping_, and the one condition variable
 * serves both the worker and callers of drain.
 */
#include "server/cloud/mail_delivery.h"

#include <curl/curl.h>

#include <ctime>

#include "server/cloud/cloud_log.h"

namespace pitchflick::cloud {
namespace {

// Control characters become spaces, so a value holding a line break stays inside its own header.
// The cast matters where char is signed: UTF-8 bytes would be negative and be blanked too.
std::string headerSafe(std::string s) {
    for (auto& c : s)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
    return s;
}

struct Reader {
    const std::string& text;
    std::size_t at = 0;
};

// curl calls this until it returns 0, which happens once at has reached the end of the text.
std::size_t readPayload(char* buffer, std::size_t size, std::size_t n, void* user) {
    auto* r = static_cast<Reader*>(user);
    std::size_t room = size * n, left = r->text.size() - r->at, take = room < left ? room : left;
    r->text.copy(buffer, take, r->at);
    r->at += take;
    return take;
}

}  // namespace

MailDelivery::MailDelivery(MailSettings settings, Storage& storage)
    : settings_(std::move(settings)), storage_(storage) {
    if (enabled()) worker_ = std::thread([this] { run(); });
}

// Does not discard the queue: run returns only when it is empty, so three waiting mails at 30
// seconds each can hold this up for about 90 seconds. The flag is set under the lock so the worker
// cannot miss the wake-up between its check and its sleep.
MailDelivery::~MailDelivery() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    cv_.notify_all();
    if (worker_.joinable()) worker_.join();
}

void MailDelivery::enqueue(const FeedbackRecord& feedback) {
    if (!enabled()) return;
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(feedback);
    }
    // Notifies all, since a single wake-up could go to a thread in drain instead of the worker.
    cv_.notify_all();
}

void MailDelivery::drain() {
    std::unique_lock lock(mutex_);
    // busy_ covers the record already taken out of the queue but still being sent. A failed mail
    // counts as drained too.
    cv_.wait(lock, [&] { return (queue_.empty() && !busy_) || !worker_.joinable(); });
}

std::string MailDelivery::compose(const MailSettings& s, const FeedbackRecord& f) {
    char date[64];
    // created is in milliseconds, so 1500 becomes second 1; gmtime_r gives UTC, which makes the
    // fixed +0000 right.
    std::time_t t = static_cast<std::time_t>(f.created / 1000);
    std::tm tm{};
    gmtime_r(&t, &tm);
    std::strftime(date, sizeof date, "%a, %d %b %Y %H:%M:%S +0000", &tm);
    std::string text;
    text += "Date: " + std::string(date) + "\r\n";
    text += "From: " + headerSafe(s.from) + "\r\n";
    text += "To: " + headerSafe(s.to) + "\r\n";
    text += "Subject: Pitchflick feedback from " + headerSafe(f.sender) + "\r\n";
    text += "Content-Type: text/plain; charset=utf-8\r\n\r\n";
    text += "User: " + f.userId + "\r\nCountry: " + f.country + "\r\nFeedback id: " + std::to_string(f.id) + "\r\n\r\n";
    // A lone "." line would end the mail early; dot-stuff every line that starts with one.
    std::string body;
    bool lineStart = true;
    for (char c : f.message) {
        if (lineStart && c == '.') body += '.';
        if (c == '\n' && (body.empty() || body.back() != '\r')) body += '\r';
        body += c;
        lineStart = c == '\n';
    }
    return text + body + "\r\n";
}

bool MailDelivery::send(const FeedbackRecord& f) {
    CURL* curl = curl_easy_init();
    if (!curl) return false;
    std::string text = compose(settings_, f);
    // The reader refers to text without copying it, so text must live until curl_easy_perform
    // returns.
    Reader reader{text};
    curl_slist* rcpt = curl_slist_append(nullptr, settings_.to.c_str());
    curl_easy_setopt(curl, CURLOPT_URL, settings_.url.c_str());
    if (!settings_.user.empty()) curl_easy_setopt(curl, CURLOPT_USERNAME, settings_.user.c_str());
    if (!settings_.password.empty()) curl_easy_setopt(curl, CURLOPT_PASSWORD, settings_.password.c_str());
    if (settings_.requireTls) curl_easy_setopt(curl, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, settings_.from.c_str());
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, rcpt);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, readPayload);
    curl_easy_setopt(curl, CURLOPT_READDATA, &reader);
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 30L);
    // Keeps curl from using signals for its timeouts, which do not suit a process with several
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    CURLcode rc = curl_easy_perform(curl);
    curl_slist_free_all(rcpt);
    curl_easy_cleanup(curl);
    if (rc != CURLE_OK) {
        log::error("feedback mail not sent", {{"feedback", f.id}, {"error", curl_easy_strerror(rc)}});
        return false;
    }
    return true;
}

void MailDelivery::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        cv_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
        if (queue_.empty()) return;  // stopping with nothing left
        auto f = queue_.front();
        queue_.pop_front();
        // Set under the same lock as the pop, so drain cannot see an empty queue while this record
        // is unsent.
        busy_ = true;
        lock.unlock();
        if (send(f)) {
            // An exception leaving the thread function would end the whole process.
            try {
                storage_.markFeedbackDelivered(f.id);
            } catch (const std::exception& e) {
                log::error("feedback delivered but not marked", {{"feedback", f.id}, {"error", e.what()}});
            }
            log::info("feedback mailed", {{"feedback", f.id}});
        }
        lock.lock();
        busy_ = false;
        cv_.notify_all();
    }
}

}  // namespace pitchflick::cloud

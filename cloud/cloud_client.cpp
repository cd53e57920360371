#include "cloud/cloud_client.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <mutex>

#include "platform/files/atomic_file.h"
#include "platform/log/log.h"
#include "platform/threads/main_thread_queue.h"
#include "platform/threads/worker_pool.h"

namespace pitchflick::gamecloud {

using nlohmann::json;

namespace {

// libcurl delivers the answer in pieces, so each is appended; returning fewer bytes than were
// given would abort the transfer.
size_t collect(char* data, size_t size, size_t count, void* out) {
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

std::once_flag curlInit;

CloudReply perform(const CloudClientOptions& options, const std::string& method, const std::string& path,
                   const std::string& body, const std::string& token) {
    std::call_once(curlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    CloudReply reply;
    CURL* curl = curl_easy_init();
    if (!curl) {
        reply.error = "the HTTP client could not start";
        return reply;
    }
    std::string url = options.baseUrl + path, answer;
    curl_slist* headers = nullptr;
    headers = curl_slist_append(headers, "Content-Type: application/json");
    headers = curl_slist_append(headers, "Accept: application/json");
    std::string bearer;
    if (!token.empty()) {
        bearer = "Authorization: Bearer " + token;
        headers = curl_slist_append(headers, bearer.c_str());
    }
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, options.connectTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, options.totalTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer);
    if (method == "POST" || method == "PUT") {
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.c_str());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
    }
    CURLcode rc = curl_easy_perform(curl);
    if (rc != CURLE_OK) {
        reply.error = std::string(curl_easy_strerror(rc)) + " (" + method + " " + path + ")";
    } else {
        long status = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        reply.status = static_cast<int>(status);
        reply.body = json::parse(answer, nullptr, false);
        if (reply.body.is_discarded()) reply.body = nullptr;
        if (status < 200 || status >= 300) {
            curl_off_t wait = 0;
            if (curl_easy_getinfo(curl, CURLINFO_RETRY_AFTER, &wait) == CURLE_OK && wait > 0)
                reply.retryAfterSeconds = static_cast<int>(std::min<curl_off_t>(wait, 86400));
            std::string message;
            if (reply.body.is_object() && reply.body.contains("error") && reply.body["error"].is_object())
                message = reply.body["error"].value("message", "");
            reply.error = "HTTP " + std::to_string(status) + " (" + method + " " + path + ")" +
                          (message.empty() ? "" : ": " + message);
        }
    }
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return reply;
}

}  // namespace

struct CloudClient::Shared {
    pf::WorkerPool worker{1};
    std::atomic<bool> alive{true};
};

CloudClient::CloudClient(CloudClientOptions options)
    : options_(std::move(options)), shared_(std::make_shared<Shared>()) {
    if (!options_.tokenFile.empty()) {
        json all = readSignInFile(options_.tokenFile);
        // The file can hold sign-ins for several services. Only this scope's entry is used, and
        // one lacking the id or the token counts as no sign-in.
        if (auto it = all.find(options_.tokenScope); it != all.end() && it->is_object()) {
            SignIn s{it->value("userId", ""), it->value("token", "")};
            if (!s.userId.empty() && !s.token.empty()) signIn_ = s;
        }
    }
}

CloudClient::~CloudClient() {
    // Set before the shutdown, so a reply posted while the worker finishes is dropped when the
    // main thread reaches it.
    shared_->alive = false;
    shared_->worker.shutdown();
}

void CloudClient::request(const std::string& method, const std::string& path, const json& body, ReplyHandler done) {
    std::string payload = body.is_null() ? std::string() : body.dump();
    // The token is copied now, so a later sign-in or sign-out does not change a call already
    // queued.
    std::string token = signIn_ ? signIn_->token : std::string();
    auto shared = shared_;
    ++inFlight_;
    // Points into the client itself, so the posted reply must test alive before touching it.
    auto* counter = &inFlight_;
    shared->worker.submit([shared, counter, options = options_, method, path, payload = std::move(payload),
                           token = std::move(token), done = std::move(done)]() mutable {
        CloudReply reply = perform(options, method, path, payload, token);
        pf::MainThreadQueue::post([shared, counter, reply = std::move(reply), done = std::move(done)] {
            if (!shared->alive) return;
            --*counter;
            if (done) done(reply);
        });
    });
}

void CloudClient::callFunction(const std::string& name, const json& data, FunctionHandler done) {
    request("POST", "/v1/functions/" + name, json{{"data", data}}, [done = std::move(done)](const CloudReply& r) {
        if (!done) return;
        if (!r.ok()) return done(std::nullopt, r.error);
        if (!r.body.is_object() || !r.body.contains("result")) return done(std::nullopt, "the answer holds no result");
        done(r.body["result"], "");
    });
}

std::optional<SignIn> CloudClient::signIn() const { return signIn_; }

bool CloudClient::storeSignIn(const SignIn& s) {
    // Memory comes first, so the sign-in holds for this run even when the write fails. The file is
    // read again to keep the other scopes' entries.
    signIn_ = s;
    if (options_.tokenFile.empty()) return true;
    json all = readSignInFile(options_.tokenFile);
    all[options_.tokenScope] = {{"userId", s.userId}, {"token", s.token}};
    return writeSignInFile(options_.tokenFile, all);
}

void CloudClient::forgetSignIn() {
    signIn_.reset();
    if (options_.tokenFile.empty()) return;
    json all = readSignInFile(options_.tokenFile);
    all.erase(options_.tokenScope);
    writeSignInFile(options_.tokenFile, all);
}

namespace {

// Every scope maps to an object whose "userId" and "token" are strings: anything else would
// throw when read, on every start.
bool isSignInFileShape(const json& j) {
    if (j.is_discarded() || !j.is_object()) return false;
    for (const auto& [scope, entry] : j.items()) {
        if (!entry.is_object()) return false;
        for (const char* member : {"userId", "token"})
            if (auto it = entry.find(member); it == entry.end() || !it->is_string()) return false;
    }
    return true;
}

}  // namespace

json readSignInFile(const std::string& path) {
    std::error_code ignored;
    if (!std::filesystem::exists(path, ignored)) return json::object();
    auto bytes = pf::files::readFile(path);
    json j = bytes ? json::parse(*bytes, nullptr, false) : json(json::value_t::discarded);
    if (!isSignInFileShape(j)) {
        auto aside = pf::files::moveAside(path);
        pf::log::errorf("The cloud sign-in file could not be read or is not a list of sign-ins; moved aside to {}",
                        aside.value_or("(nowhere)"));
        return json::object();
    }
    return j;
}

bool writeSignInFile(const std::string& path, const json& content) {
    // Created 0600 from the start, so the token is never readable by others, not even briefly.
    std::string temp = path + ".tmp-" + std::to_string(::getpid());
    // The mode given to open applies only to a file it creates; the fchmod below covers a
    // temporary file that already existed.
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        pf::log::errorf("Cannot write the cloud sign-in file {}", path);
        return false;
    }
    ::fchmod(fd, 0600);
    std::string bytes = content.dump(2);
    // A short write counts as failure, and the data is synced before the rename gives it the real
    // name.
    bool ok = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) && ::fsync(fd) == 0;
    // close stands first in the expression so that the descriptor is released even after a failed
    // write.
    ok = ::close(fd) == 0 && ok;
    if (ok) ok = ::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
        pf::log::errorf("Cannot write the cloud sign-in file {}", path);
    }
    return ok;
}

}  // namespace pitchflick::gamecloud

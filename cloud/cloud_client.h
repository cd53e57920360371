#pragma once
// The game's client of the cloud service: HTTP+JSON through libcurl on one background thread
// (so calls stay in order), each answer handed back on the main thread. Every call has a connect
// and a total timeout. The bearer token lives in the data folder, readable by the player only,
// and never reaches the log.
#include <nlohmann/json.hpp>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace pitchflick::gamecloud {

struct CloudReply {
    int status = 0;          // HTTP status; 0 when no answer came (no server, timeout)
    nlohmann::json body;     // the parsed answer, null when none or not JSON
    std::string error;       // why it failed, for the log; empty on success
    int retryAfterSeconds = 0;  // the service's Retry-After (over a quota: 429), 0 when none
    bool ok() const { return error.empty() && status >= 200 && status < 300; }
};

using ReplyHandler = std::function<void(const CloudReply&)>;
// A callable function's "result", or nullopt with the reason.
using FunctionHandler = std::function<void(std::optional<nlohmann::json> result, const std::string& error)>;

struct CloudClientOptions {
    std::string baseUrl;                 // "http://127.0.0.1:PORT", no trailing slash
    std::string tokenFile;               // where the sign-in is kept; empty keeps it in memory only
    std::string tokenScope;              // which service the stored sign-in belongs to
    long connectTimeoutMs = 3000;
    long totalTimeoutMs = 10000;
};

struct SignIn {
    std::string userId;
    std::string token;
};

class CloudClient {
public:
    explicit CloudClient(CloudClientOptions options);
    // Waits for the call in flight; answers not yet delivered are dropped.
    ~CloudClient();
    CloudClient(const CloudClient&) = delete;
    CloudClient& operator=(const CloudClient&) = delete;

    const std::string& baseUrl() const { return options_.baseUrl; }

    // Main thread. `method` is "GET", "POST" or "PUT"; `path` starts with '/'. The token, when
    // signed in, goes along as the bearer. `done` runs on the main thread.
    void request(const std::string& method, const std::string& path, const nlohmann::json& body, ReplyHandler done);
    // POST /v1/functions/NAME with {"data": data}; the handler gets {"result"}'s value.
    void callFunction(const std::string& name, const nlohmann::json& data, FunctionHandler done);

    // The stored sign-in for this service, if any.
    std::optional<SignIn> signIn() const;
    // Keeps a new sign-in (in the token file). False when it could not be written.
    bool storeSignIn(const SignIn& signIn);
    void forgetSignIn();

    // Calls sent but not yet answered on the main thread.
    int inFlight() const { return inFlight_.load(); }

private:
    struct Shared;
    CloudClientOptions options_;
    std::optional<SignIn> signIn_;
    std::shared_ptr<Shared> shared_;
    std::atomic<int> inFlight_{0};
};

// Reads the sign-ins file: scope → {userId, token}. Empty when missing or damaged.
nlohmann::json readSignInFile(const std::string& path);
// Writes it readable and writable by the owner only, atomically. False on failure.
bool writeSignInFile(const std::string& path, const nlohmann::json& content);

}  // namespace pitchflick::gamecloud

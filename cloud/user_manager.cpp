#include "cloud/user_manager.h"

#include <chrono>

#include "cloud/unique_name_generator.h"
#include "platform/automation/state_registry.h"
#include "platform/log/log.h"
#include "platform/prefs/player_prefs.h"
#include "server/cloud/iso_countries.h"

namespace pitchflick::gamecloud {

using nlohmann::json;
using pf::PlayerPrefs;

// Means that loading has run to its end, not that the account was fetched: finishLoad sets it
// after failed profile requests too. Check currentUserId to know whether there is a sign-in.
bool UserManager::isConnected = false;
bool UserManager::AnalyticsInitialized = false;
// Called by finishLoad with the user id, before the connected listeners, and skipped when there is
// no sign-in.
std::function<void(const std::string&)> UserManager::onAnalyticsReady;

namespace {

long long nowMillis() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::string urlEncoded(const std::string& s) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // Bytes are read as unsigned because a negative char would break both isalnum and the hex
    // index. In UTF-8, "é 1" becomes "%C3%A9%201": 0xC3 splits into 12 and 3, giving "C3".
    for (unsigned char c : s) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

}  // namespace

UserManager& UserManager::Instance() {
    static UserManager instance;
    return instance;
}

// Empty both without a client and without a sign-in, so callers need just one check.
std::string UserManager::currentUserId() const {
    if (!client_) return "";
    auto s = client_->signIn();
    return s ? s->userId : "";
}

// A listener added after loading has finished is called at once, so it doesn't miss the event. It
// also stays in the list for later scene starts, and so must cope with being called repeatedly.
void UserManager::addConnectedListener(std::function<void()> listener) {
    connectedListeners_.push_back(std::move(listener));
    if (isConnected) connectedListeners_.back()();
}

// Once connected, a new scene makes no requests and just hears the listeners again. Otherwise
// loading starts, and finishLoad calls them.
void UserManager::sceneStarted() {
    if (isConnected) {
        for (auto& l : connectedListeners_) l();
    } else {
        Init();
    }
}

void UserManager::Init() {
    if (loading_ || isConnected) return;
    loading_ = true;
    if (PlayerPrefs::HasKey("userCountry")) {
        UserCountry = PlayerPrefs::GetString("userCountry");
        loadBackend();
        return;
    }
    if (!client_) {
        UserCountry = "Unknown";
        loadBackend();
        return;
    }
    client_->request("GET", "/getCountryByIP", nullptr, [this](const CloudReply& r) {
        // Only a country the service would keep (an ISO 3166 code) is kept; the next start asks again.
        auto code = r.ok() && r.body.is_object() && r.body.contains("country") && r.body["country"].is_string()
                        ? cloud::isoCountry(r.body["country"].get<std::string>())
                        : std::nullopt;
        if (code) {
            UserCountry = *code;
            PlayerPrefs::SetString("userCountry", UserCountry);
        } else {
            // Nothing stored, so the next start asks again.
            UserCountry = "Unknown";
            pf::log::infof("Country lookup failed: {}", r.error.empty() ? "no country in the answer" : r.error);
        }
        loadBackend();
    });
}

void UserManager::loadBackend() {
    if (!client_) {
        pf::log::info("Cloud service unavailable: no service address and no embedded service");
        // Cleared on this early exit and on the failed health check below, since otherwise Init
        // would return at its first line from then on.
        loading_ = false;
        return;
    }
    client_->request("GET", "/healthz", nullptr, [this](const CloudReply& r) {
        if (!r.ok()) {
            pf::log::infof("Cloud service unavailable: {}", r.error);
            loading_ = false;
            return;
        }
        initBackend();
        loadUser();
    });
}

void UserManager::initBackend() {
    AnalyticsInitialized = true;
}

void UserManager::loadUser() {
    if (auto s = client_->signIn()) {
        GetUserInfo(s->userId);
    } else {
        // The name is stored before registering because RegisterNewUser takes it from the
        // preferences.
        PlayerPrefs::SetString("username", UniqueNameGenerator::GenerateUniqueName());
        RegisterNewUser();
    }
}

void UserManager::GetUserInfo(const std::string& userId) {
    client_->request("GET", "/v1/users/me", nullptr, [this, userId](const CloudReply& r) {
        // The sign-in is accepted but has no profile, so registration runs to create one.
        if (r.status == 404) return RegisterNewUser();
        if (r.status == 401) {
            // The service no longer knows this sign-in (its data was reset): start a new account.
            pf::log::info("The stored sign-in was refused; registering again");
            client_->forgetSignIn();
            return RegisterNewUser();
        }
        if (!r.ok() || !r.body.is_object()) {
            pf::log::errorf("Failed to get user info: {}", r.error.empty() ? "the answer is not a document" : r.error);
            return finishLoad();
        }
        // A missing, non-string or empty field reads as "Unknown", so the names and countries
        // stored below aren't blank.
        auto text = [&](const char* key) {
            auto it = r.body.find(key);
            return it != r.body.end() && it->is_string() && !it->get_ref<const std::string&>().empty()
                       ? it->get<std::string>()
                       : std::string("Unknown");
        };
        UserName = text("name");
        UserCountry = text("country");
        PlayerPrefs::SetString("username", UserName);
        PlayerPrefs::SetString("userId", userId);
        PlayerPrefs::SetString("userCountry", UserCountry);
        finishLoad();
    });
}

// Registers in two requests: the first yields an id and token, the second writes the profile. The
// sign-in is stored between them, and the user id and name reach the preferences after the profile
// write succeeds. Failure at either step still goes to finishLoad, so the game doesn't wait
// forever.
void UserManager::RegisterNewUser() {
    client_->request("POST", "/v1/auth/anonymous", json::object(), [this](const CloudReply& r) {
        if (!r.ok() || !r.body.is_object() || !r.body.contains("userId") || !r.body.contains("token") ||
            !r.body["userId"].is_string() || !r.body["token"].is_string()) {
            pf::log::errorf("Failed to register new user: {}", r.error.empty() ? "the answer holds no sign-in" : r.error);
            return finishLoad();
        }
        SignIn s{r.body["userId"].get<std::string>(), r.body["token"].get<std::string>()};
        if (!client_->storeSignIn(s)) pf::log::error("The sign-in could not be kept; the next start registers again");
        // A name already in the preferences is kept, so a player registered again after a refused
        // sign-in doesn't turn into a new guest.
        std::string name = PlayerPrefs::HasKey("username") ? PlayerPrefs::GetString("username")
                                                           : UniqueNameGenerator::GenerateUniqueName();
        std::string country = PlayerPrefs::HasKey("userCountry") ? PlayerPrefs::GetString("userCountry") : UserCountry;
        long long now = nowMillis();
        json doc = {{"name", name}, {"created", now}, {"last_online", now}, {"is_banned", false}, {"country", country}};
        // The values are captured by copy because this callback can run after the outer one has
        // returned and its locals are gone.
        client_->request("PUT", "/v1/users/me", doc, [this, s, name, country](const CloudReply& w) {
            if (!w.ok()) {
                pf::log::errorf("Failed to save user data. {}", w.error);
                return finishLoad();
            }
            UserName = name;
            UserCountry = country;
            PlayerPrefs::SetString("userId", s.userId);
            PlayerPrefs::SetString("username", name);
            finishLoad();
        });
    });
}

// Common end of the profile and registration paths. The flag is set and the preferences flushed
// before the listeners run, so they see a connected manager and up-to-date stored values.
void UserManager::finishLoad() {
    loading_ = false;
    std::string id = currentUserId();
    if (!id.empty() && onAnalyticsReady) onAnalyticsReady(id);
    isConnected = true;
    PlayerPrefs::FlushIfDirty();
    for (auto& l : connectedListeners_) l();
}

// Asks whether the name is free, then writes it; done is called on every path, possibly before
// this method returns when there is no client.
void UserManager::UpdateUserName(const std::string& newUserName, std::function<void(RenameOutcome)> done) {
    if (!client_) return done(RenameOutcome::NoNetwork);
    client_->request("GET", "/v1/users/name-taken?name=" + urlEncoded(newUserName), nullptr,
                     [this, newUserName, done](const CloudReply& r) {
        // Status 0 is taken as no answer from the service, unlike an error status, which is
        // reported as Unknown below.
        if (r.status == 0) return done(RenameOutcome::NoNetwork);
        if (r.status == 401 && currentUserId().empty()) {
            pf::log::info("No user is currently logged in.");
            return done(RenameOutcome::NotRenamed);
        }
        if (!r.ok() || !r.body.is_object() || !r.body.contains("taken") || !r.body["taken"].is_boolean()) {
            pf::log::errorf("Name check failed: {}", r.error);
            return done(RenameOutcome::Unknown);
        }
        if (r.body["taken"].get<bool>()) return done(RenameOutcome::UsernameAlreadyExists);
        // Checked again because the name check can succeed without a sign-in, while the write
        // needs an account to change.
        if (currentUserId().empty()) {
            pf::log::info("No user is currently logged in.");
            return done(RenameOutcome::NotRenamed);
        }
        client_->request("PUT", "/v1/users/me", json{{"name", newUserName}}, [this, newUserName, done](const CloudReply& w) {
            // Another player may have taken the name between the check and the write.
            if (w.status == 409) return done(RenameOutcome::UsernameAlreadyExists);
            if (!w.ok()) {
                pf::log::errorf("Failed to update username. {}", w.error);
            } else {
                // The local copy changes after the service has accepted the name, so a refused
                // write leaves the old name in memory and in the preferences.
                UserName = newUserName;
                PlayerPrefs::SetString("username", newUserName);
                PlayerPrefs::FlushIfDirty();
            }
            done(RenameOutcome::Renamed);
        });
    });
}

// The stored country stays, so a later registration can reuse it without another lookup.
void UserManager::logout() {
    if (client_) client_->forgetSignIn();
    PlayerPrefs::DeleteKey("userId");
    PlayerPrefs::DeleteKey("username");
    PlayerPrefs::FlushIfDirty();
}

// The instance lives as long as the process, so state from one test would otherwise reach the
// next. The client pointer is dropped without being deleted.
void UserManager::resetForTests() {
    isConnected = false;
    AnalyticsInitialized = false;
    loading_ = false;
    client_ = nullptr;
    connectedListeners_.clear();
    UserName.clear();
    UserCountry.clear();
}

void publishAccountState() {
    pf::StateRegistry::Register("account", [] {
        auto& m = UserManager::Instance();
        return json{{"connected", UserManager::isConnected},
                    {"userId", pf::PlayerPrefs::GetString("userId")},
                    {"name", pf::PlayerPrefs::GetString("username")},
                    {"country", m.UserCountry.empty() ? pf::PlayerPrefs::GetString("userCountry") : m.UserCountry},
                    {"loading", m.loading()}};
    });
}

}  // namespace pitchflick::gamecloud

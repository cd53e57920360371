#pragma once
// The one owner of the player's cloud account for the whole run: finds the country, checks the
// service, signs in or registers anonymously, mirrors the account into the preference store and
// wakes the panels that need it. Everything here runs on the main thread.
#include <functional>
#include <string>
#include <vector>

#include "cloud/cloud_client.h"

namespace pitchflick::gamecloud {

// What a rename came to; the last three stand for the exceptions a rename can raise.
enum class RenameOutcome { Renamed, NotRenamed, UsernameAlreadyExists, NoNetwork, Unknown };

class UserManager {
public:
    // The run's instance; `client` may be null when no service could be had (the game plays on).
    // The client is owned by the caller and must outlive the manager.
    static UserManager& Instance();
    void attach(CloudClient* client) { client_ = client; }
    CloudClient* client() const { return client_; }

    // The country-and-load routine. Does nothing while one is already running.
    void Init();
    // A scene that shows account panels started: refresh them when connected, else retry.
    void sceneStarted();
    // Called once connected, and again when a later scene wants a refresh.
    void addConnectedListener(std::function<void()> listener);

    void UpdateUserName(const std::string& newUserName, std::function<void(RenameOutcome)> done);
    // Forgets the sign-in and the "userId" and "username" preferences.
    void logout();

    static bool isConnected;
    static bool AnalyticsInitialized;
    // Runs when analytics becomes ready (the analytics manager hooks in here).
    static std::function<void(const std::string& userId)> onAnalyticsReady;

    std::string UserName;
    std::string UserCountry;
    std::string currentUserId() const;  // empty when nobody is signed in
    bool loading() const { return loading_; }

    // For tests: back to a fresh run.
    void resetForTests();

private:
    void loadBackend();
    void initBackend();
    void loadUser();
    void GetUserInfo(const std::string& userId);
    void RegisterNewUser();
    void finishLoad();

    CloudClient* client_ = nullptr;
    bool loading_ = false;
    std::vector<std::function<void()>> connectedListeners_;
};

// Publishes "account" for the automation.
void publishAccountState();

}  // namespace pitchflick::gamecloud

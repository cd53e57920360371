#include "cloud/cloud_startup.h"

#include <cstdlib>
#include <memory>
#include <regex>
#include <stdexcept>

#include "cloud/embedded_database_recovery.h"
#include "cloud/user_manager.h"
#include "platform/log/log.h"
#include "server/cloud/embedded_cloud.h"

namespace pitchflick::gamecloud {

namespace {

std::unique_ptr<cloud::EmbeddedCloud> embedded;
std::unique_ptr<CloudClient> client;

constexpr const char* kEmbeddedScope = "embedded";

std::string signInFile(const std::string& dataFolder) { return dataFolder + "/cloud_signin.json"; }

// The territory of the player's locale ("fr_FR.UTF-8" → "FR"), the embedded service's answer
// to the country lookup.
std::string localeTerritory() {
    const char* lang = std::getenv("LC_ALL");
    if (!lang || !*lang) lang = std::getenv("LANG");
    std::string l = lang ? lang : "";
    auto u = l.find('_');
    // Two characters must follow the underscore: "de_D" has length 4, less than 2 + 3, and gives
    // an empty result.
    if (u == std::string::npos || l.size() < u + 3) return "";
    std::string t = l.substr(u + 1, 2);
    for (char c : t)
        if (c < 'A' || c > 'Z') return "";
    return t;
}

}  // namespace

std::string chooseCloudAddress(const std::string& option, const char* environment) {
    // The option wins over the environment. Trailing slashes come off at the end because request
    // paths begin with one.
    std::string a = !option.empty() ? option : (environment ? environment : "");
    if (a.empty()) return "";
    static const std::regex shape(R"(^https?://[A-Za-z0-9.\-]+(:[0-9]{1,5})?(/[^\s]*)?$|^https?://\[[0-9A-Fa-f:]+\](:[0-9]{1,5})?(/[^\s]*)?$)");
    if (!std::regex_match(a, shape)) throw std::invalid_argument("the cloud address must be http(s)://HOST[:PORT], got " + a);
    while (!a.empty() && a.back() == '/') a.pop_back();
    return a;
}

namespace {

// A database that SQLite cannot read is moved aside once and a fresh one started, as the game
// does with its other stored files; any other failure is left to the caller.
std::unique_ptr<cloud::EmbeddedCloud> startEmbedded(const cloud::EmbeddedCloudOptions& options, bool* freshDatabase) {
    const std::string database = options.dataDir + "/cloud.sqlite3";
    // Caught before SQLite opens it: closing a connection to such a file would drop its log.
    if (lacksDatabaseHeader(database)) {
        const std::string aside = moveDatabaseAside(database);
        pf::log::errorf("The embedded cloud database {} is not a database; moved aside to {}, starting a fresh one",
                        database, aside);
        *freshDatabase = true;
    }
    try {
        return std::make_unique<cloud::EmbeddedCloud>(options);
    } catch (const std::exception& e) {
        if (!isDamagedDatabase(database)) throw;
        const std::string aside = moveDatabaseAside(database);
        pf::log::errorf("The embedded cloud database {} is damaged ({}); moved aside to {}, starting a fresh one",
                        database, e.what(), aside);
        *freshDatabase = true;
        return std::make_unique<cloud::EmbeddedCloud>(options);
    }
}

}  // namespace

void startCloud(const std::string& address, const std::string& dataFolder, const std::string& assetsFolder) {
    CloudClientOptions options;
    options.tokenFile = signInFile(dataFolder);
    bool freshDatabase = false;
    if (address.empty()) {
        try {
            embedded = startEmbedded({dataFolder, assetsFolder, localeTerritory()}, &freshDatabase);
            options.baseUrl = embedded->baseUrl();
            options.tokenScope = kEmbeddedScope;  // its port changes every run, its data does not
        } catch (const std::exception& e) {
            pf::log::errorf("The embedded cloud service could not start: {}", e.what());
        }
    } else {
        options.baseUrl = address;
        options.tokenScope = address;
    }
    if (!options.baseUrl.empty()) client = std::make_unique<CloudClient>(options);
    // The account that sign-in named went with the old database.
    if (client && freshDatabase) client->forgetSignIn();
    UserManager::Instance().attach(client.get());
    publishAccountState();
    UserManager::Instance().Init();
}

void stopCloud() {
    // The manager must let go before the client is destroyed, and the client goes before the
    // service so that the call it waits for can still be answered.
    UserManager::Instance().attach(nullptr);
    client.reset();
    if (embedded) embedded->stop();
    embedded.reset();
}

CloudClient* cloudClient() { return client.get(); }

void signOut(const std::string& address, const std::string& dataFolder) {
    CloudClientOptions options;
    options.baseUrl = address;
    options.tokenFile = signInFile(dataFolder);
    // Must match the scope startCloud chooses, or the stored entry would not be found.
    options.tokenScope = address.empty() ? kEmbeddedScope : address;
    CloudClient local(options);
    UserManager::Instance().attach(&local);
    UserManager::Instance().logout();
    UserManager::Instance().attach(nullptr);
}

}  // namespace pitchflick::gamecloud

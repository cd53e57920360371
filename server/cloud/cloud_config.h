#pragma once
// Every setting of the service, from flags and PITCHFLICK_CLOUD_* environment variables.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "server/cloud/clock.h"
#include "server/cloud/cloud_log.h"
#include "server/cloud/mail_delivery.h"

namespace pitchflick::cloud {

struct CloudConfig {
    std::string host = "127.0.0.1";
    int port = 8080;  // 0 picks a free port
    std::string dataDir = ".";
    std::string database;  // empty: SQLite file "cloud.sqlite3" in dataDir
    int threads = 64;      // workers that run the routes; an open connection holds none
    int dbConnections = 16;
    bool sqliteFullSync = true;
    std::size_t maxBodyBytes = 64 * 1024;
    int keepAliveSeconds = 5;
    std::string tlsCert, tlsKey;

    // Slow and crowding callers: deadlines per request and a share of connections per address.
    int headerTimeoutSeconds = 10;
    int bodyTimeoutSeconds = 30;
    int connectionsPerAddress = 100;  // 0: no cap; trusted proxies are exempt, their callers are not

    std::string geoipDir = "/usr/share/GeoIP";
    std::vector<std::string> trustedProxies;
    std::string defaultCountry;

    std::string assetsDir;  // the game's assets; empty: none
    std::vector<std::string> imageLibraries;
    std::string imageUpstream;  // address template with {query}
    std::string publicUrl;      // base of image addresses; empty: from the request's Host
    int imageResults = 20;
    // Not a flag: the game's own service indexes while its first calls are answered, so the
    // game's start does not wait for it. A server indexes before it serves.
    bool indexImagesInBackground = false;

    MailSettings mail;
    double signInPerMinute = 60, signInBurst = 20;  // per caller address; 0 turns it off
    int feedbackPerHour = 10;                       // per user

    // Quotas on writes, per account; an address gets `playersPerAddress` accounts' worth.
    // 0 turns each off.
    int documentsPerMinute = 10;        // "users" document writes
    int analyticsEventsPerMinute = 30;  // events of up to 512 stored bytes; 10 minutes' worth at once
    int crashReportsPerDay = 5;         // distinct stacks; repeats of one are counted on it
    int crashReportBytes = 32 * 1024;   // a longer report keeps the head of its stack
    int saveMatchBurst = 3;             // results at once ...
    int saveMatchMinSeconds = 60;       // ... then one per shortest match
    int saveMatchPerDay = 200;
    int playersPerAddress = 20;

    log::Level logLevel = log::Level::info;
    Clock clock = systemNowMs;  // not a flag: tests move the day boundary with it

    std::string databaseAddress() const;
};

struct ParsedCommand {
    std::string command = "serve";      // serve | feedback | stats | seed-board | ban | unban | help | version
    std::vector<std::string> arguments; // after the command (e.g. "list", a user id)
    CloudConfig config;
    int seedPlayers = 100000, seedMin = 0, seedMax = 10;
    int limit = 100;  // rows for feedback list; days for stats
};

// Reads the environment first, then the flags; an error names the bad flag.
std::optional<ParsedCommand> parseCommandLine(int argc, const char* const* argv, std::string& error);
std::string helpText();

}  // namespace pitchflick::cloud

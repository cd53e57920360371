#include "server/cloud/cloud_config.h"

#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <stdexcept>

#include <fmt/format.h>

#include "server/cloud/iso_countries.h"

namespace pitchflick::cloud {
namespace {

// One setting. The apply function must throw a std::exception for a bad value, since that is what
// parseCommandLine catches and reports.
struct Option {
    const char* flag;  // without "--"; the variable is PITCHFLICK_CLOUD_ + upper case with '_'
    const char* value; // what the value looks like, nullptr for a switch
    const char* help;
    std::function<void(ParsedCommand&, const std::string&)> apply;
};

// stoi stops at the first character it cannot use, so the count of used characters is compared
// with the length: "80x" uses 2 of 3 and is refused. Empty text and numbers too big for an int
// make stoi itself throw, which reaches the user by the same path.
int toInt(const std::string& v, int min, int max) {
    std::size_t used = 0;
    int n = std::stoi(v, &used);
    if (used != v.size() || n < min || n > max)
        throw std::invalid_argument(fmt::format("expected a whole number from {} to {}", min, max));
    return n;
}

// Same whole-text check as toInt, but fractions are allowed: "0.5" passes, "-1" and "5/min" do
// not.
double toDouble(const std::string& v) {
    std::size_t used = 0;
    double d = std::stod(v, &used);
    if (used != v.size() || d < 0) throw std::invalid_argument("expected a number of 0 or more");
    return d;
}

// Only these exact lower-case words are taken; anything else, "TRUE" included, is an error and not
// a silent false.
bool toBool(const std::string& v) {
    if (v == "1" || v == "true" || v == "yes" || v == "on") return true;
    if (v == "0" || v == "false" || v == "no" || v == "off") return false;
    throw std::invalid_argument("expected true or false");
}

// Line ends at the end of the file are cut, because editors commonly add one and it would
// otherwise become part of the password. Other white space, and line breaks further up, are kept.
std::string readSecretFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::invalid_argument("cannot read " + path);
    std::string s((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    return s;
}

const std::vector<Option>& options() {
    static const std::vector<Option> all = {
        {"host", "ADDRESS", "address to listen on (default 127.0.0.1; 0.0.0.0 or :: for every interface)",
         [](ParsedCommand& p, const std::string& v) { p.config.host = v; }},
        {"port", "N", "port to listen on; 0 picks a free one and prints it (default 8080)",
         [](ParsedCommand& p, const std::string& v) { p.config.port = toInt(v, 0, 65535); }},
        {"data-dir", "DIR", "folder of the SQLite database (default .)",
         [](ParsedCommand& p, const std::string& v) { p.config.dataDir = v; }},
        {"database", "ADDRESS",
         "postgresql://user@host/db to use PostgreSQL, or a SQLite file path (default DATA_DIR/cloud.sqlite3); "
         "prefer the environment variable when the address carries a password",
         [](ParsedCommand& p, const std::string& v) { p.config.database = v; }},
        {"threads", "N", "request workers that run the routes; an open connection holds none (default 64)",
         [](ParsedCommand& p, const std::string& v) { p.config.threads = toInt(v, 1, 4096); }},
        {"db-connections", "N", "database connections per instance (default 16)",
         [](ParsedCommand& p, const std::string& v) { p.config.dbConnections = toInt(v, 1, 1024); }},
        {"sqlite-sync", "full|normal",
         "full flushes every commit (survives power loss); normal survives a killed process (default full)",
         [](ParsedCommand& p, const std::string& v) {
             if (v != "full" && v != "normal") throw std::invalid_argument("expected full or normal");
             p.config.sqliteFullSync = v == "full";
         }},
        {"max-body", "BYTES", "largest request body accepted (default 65536)",
         [](ParsedCommand& p, const std::string& v) { p.config.maxBodyBytes = toInt(v, 1024, 64 << 20); }},
        {"keep-alive", "SECONDS", "how long an idle connection stays open (default 5)",
         [](ParsedCommand& p, const std::string& v) { p.config.keepAliveSeconds = toInt(v, 1, 3600); }},
        {"tls-cert", "FILE", "PEM certificate chain; with --tls-key the service speaks HTTPS",
         [](ParsedCommand& p, const std::string& v) { p.config.tlsCert = v; }},
        {"tls-key", "FILE", "PEM private key for --tls-cert",
         [](ParsedCommand& p, const std::string& v) { p.config.tlsKey = v; }},
        // Slow and crowding callers.
        {"header-timeout", "SECONDS",
         "a request's line and headers must arrive within this, from the connection or the request's first byte (default 10)",
         [](ParsedCommand& p, const std::string& v) { p.config.headerTimeoutSeconds = toInt(v, 1, 3600); }},
        {"body-timeout", "SECONDS", "a request's body must arrive, and its answer be taken, within this (default 30)",
         [](ParsedCommand& p, const std::string& v) { p.config.bodyTimeoutSeconds = toInt(v, 1, 3600); }},
        {"connections-per-address", "N",
         "open connections one caller address may hold; behind a --trusted-proxy, requests in progress per "
         "forwarded address; 0 is unlimited (default 100)",
         [](ParsedCommand& p, const std::string& v) { p.config.connectionsPerAddress = toInt(v, 0, 1000000); }},
        {"geoip-dir", "DIR", "folder of GeoIP.dat and GeoIPv6.dat (default /usr/share/GeoIP)",
         [](ParsedCommand& p, const std::string& v) { p.config.geoipDir = v; }},
        {"trusted-proxy", "RANGE",
         "address or range (10.0.0.0/8) whose X-Forwarded-For is believed; repeat or separate by commas",
         [](ParsedCommand& p, const std::string& v) {
             std::size_t start = 0;
             while (start <= v.size()) {
                 auto comma = v.find(',', start);
                 if (comma == std::string::npos) comma = v.size();
                 if (comma > start) p.config.trustedProxies.push_back(v.substr(start, comma - start));
                 start = comma + 1;
             }
         }},
        {"default-country", "CODE",
         "country for loopback, private and unknown callers, and for documents naming no ISO 3166 country "
         "(default none)",
         [](ParsedCommand& p, const std::string& v) {
             if (v.empty()) return void(p.config.defaultCountry.clear());
             auto code = isoCountry(v);
             if (!code) throw std::invalid_argument("expected an ISO 3166 two-letter country code");
             p.config.defaultCountry = *code;
         }},
        {"assets-dir", "DIR", "the game's assets (Flags, Logos, Icons, data) served by the image search",
         [](ParsedCommand& p, const std::string& v) { p.config.assetsDir = v; }},
        {"image-library", "DIR", "a further folder of pictures, keywords from file names; repeatable",
         [](ParsedCommand& p, const std::string& v) { p.config.imageLibraries.push_back(v); }},
        {"image-upstream", "TEMPLATE", "outside image search address with {query}, answering JSON",
         [](ParsedCommand& p, const std::string& v) { p.config.imageUpstream = v; }},
        {"public-url", "URL", "the address clients reach this service at, for image addresses",
         [](ParsedCommand& p, const std::string& v) { p.config.publicUrl = v; }},
        {"smtp-url", "URL", "smtp://host:587 or smtps://host:465: also mail every feedback message",
         [](ParsedCommand& p, const std::string& v) { p.config.mail.url = v; }},
        {"smtp-user", "NAME", "mail account name", [](ParsedCommand& p, const std::string& v) { p.config.mail.user = v; }},
        {"smtp-password-file", "FILE", "file holding the mail password (or PITCHFLICK_CLOUD_SMTP_PASSWORD)",
         [](ParsedCommand& p, const std::string& v) { p.config.mail.password = readSecretFile(v); }},
        {"smtp-from", "ADDRESS", "sender of feedback mail",
         [](ParsedCommand& p, const std::string& v) { p.config.mail.from = v; }},
        {"smtp-to", "ADDRESS", "recipient of feedback mail",
         [](ParsedCommand& p, const std::string& v) { p.config.mail.to = v; }},
        {"smtp-plain", nullptr, "allow mail without TLS (only for a relay on this machine)",
         [](ParsedCommand& p, const std::string& v) { p.config.mail.requireTls = v.empty() ? false : !toBool(v); }},
        {"signin-per-minute", "N", "anonymous sign-ins per caller address and minute; 0 is unlimited (default 60)",
         [](ParsedCommand& p, const std::string& v) { p.config.signInPerMinute = toDouble(v); }},
        {"signin-burst", "N", "sign-ins one address may make at once (default 20)",
         [](ParsedCommand& p, const std::string& v) { p.config.signInBurst = toDouble(v); }},
        {"feedback-per-hour", "N", "feedback messages per user and hour (default 10)",
         [](ParsedCommand& p, const std::string& v) { p.config.feedbackPerHour = toInt(v, 0, 100000); }},
        // Quotas on writes; each 0 for off.
        {"documents-per-minute", "N", "users document writes per user and minute (default 10; 0 for off)",
         [](ParsedCommand& p, const std::string& v) { p.config.documentsPerMinute = toInt(v, 0, 1000000); }},
        {"analytics-events-per-minute", "N",
         "analytics events per user and minute, one per 512 stored bytes; ten minutes' worth may come at once "
         "(default 30; 0 for off)",
         [](ParsedCommand& p, const std::string& v) { p.config.analyticsEventsPerMinute = toInt(v, 0, 1000000); }},
        {"crash-reports-per-day", "N",
         "crash reports per user and UTC day; repeats of a stack fold into one (default 5; 0 for off)",
         [](ParsedCommand& p, const std::string& v) { p.config.crashReportsPerDay = toInt(v, 0, 100000); }},
        {"crash-report-bytes", "BYTES",
         "largest crash report stored; a longer stack keeps its head (default 32768; 0 for off)",
         [](ParsedCommand& p, const std::string& v) {
             p.config.crashReportBytes = v == "0" ? 0 : toInt(v, 4096, 16 << 20);
         }},
        {"save-match-burst", "N", "saveMatch results a user may send at once (default 3; 0 for off)",
         [](ParsedCommand& p, const std::string& v) { p.config.saveMatchBurst = toInt(v, 0, 100000); }},
        {"save-match-min-seconds", "N",
         "after the burst, one saveMatch result per this many seconds (default 60; 0 for off)",
         [](ParsedCommand& p, const std::string& v) { p.config.saveMatchMinSeconds = toInt(v, 0, 86400); }},
        {"save-match-per-day", "N", "saveMatch results per user and UTC day (default 200; 0 for off)",
         [](ParsedCommand& p, const std::string& v) { p.config.saveMatchPerDay = toInt(v, 0, 1000000); }},
        {"players-per-address", "N",
         "a caller address (an IPv6 /64) may write as much as this many users together (default 20; 0 for off)",
         [](ParsedCommand& p, const std::string& v) { p.config.playersPerAddress = toInt(v, 0, 1000000); }},
        {"log-level", "LEVEL", "debug, info, warn, error or off (default info)",
         [](ParsedCommand& p, const std::string& v) {
             if (!log::parseLevel(v, p.config.logLevel)) throw std::invalid_argument("unknown level");
         }},
        {"players", "N", "seed-board: how many demo players (default 100000)",
         [](ParsedCommand& p, const std::string& v) { p.seedPlayers = toInt(v, 1, 10000000); }},
        {"min", "N", "seed-board: fewest wins and draws (default 0)",
         [](ParsedCommand& p, const std::string& v) { p.seedMin = toInt(v, 0, 1000); }},
        {"max", "N", "seed-board: most wins and draws (default 10)",
         [](ParsedCommand& p, const std::string& v) { p.seedMax = toInt(v, 0, 1000); }},
        {"limit", "N", "feedback list: newest messages shown (default 100); stats: days back (default 30)",
         [](ParsedCommand& p, const std::string& v) { p.limit = toInt(v, 1, 1000000); }},
    };
    return all;
}

// For example, "db-connections" becomes PITCHFLICK_CLOUD_DB_CONNECTIONS.
std::string envName(const char* flag) {
    std::string name = "PITCHFLICK_CLOUD_";
    for (const char* c = flag; *c; ++c) name += *c == '-' ? '_' : static_cast<char>(std::toupper(*c));
    return name;
}

}  // namespace

// An explicit address wins and dataDir is then not used. An empty dataDir is read as the current
// folder, since the joined path would otherwise point at the root of the file system.
std::string CloudConfig::databaseAddress() const {
    if (!database.empty()) return database;
    return (dataDir.empty() ? std::string(".") : dataDir) + "/cloud.sqlite3";
}

std::optional<ParsedCommand> parseCommandLine(int argc, const char* const* argv, std::string& error) {
    ParsedCommand p;
    bool limitGiven = false;
    try {
        for (const auto& o : options()) {
            if (const char* v = std::getenv(envName(o.flag).c_str())) o.apply(p, v);
        }
        if (const char* v = std::getenv("PITCHFLICK_CLOUD_SMTP_PASSWORD")) p.config.mail.password = v;
    } catch (const std::exception& e) {
        error = std::string("bad environment setting: ") + e.what();
        return std::nullopt;
    }
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            p.command = "help";
            return p;
        }
        if (arg == "--version") {
            p.command = "version";
            return p;
        }
        if (arg.rfind("--", 0) != 0) {
            positional.push_back(arg);
            continue;
        }
        std::string name = arg.substr(2), value;
        bool inlineValue = false;
        if (auto eq = name.find('='); eq != std::string::npos) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
            inlineValue = true;
        }
        const Option* found = nullptr;
        for (const auto& o : options())
            if (name == o.flag) found = &o;
        if (!found) {
            error = "unknown flag --" + name + " (see --help)";
            return std::nullopt;
        }
        if (found->value && !inlineValue) {
            if (i + 1 >= argc) {
                error = "--" + name + " needs a value " + found->value;
                return std::nullopt;
            }
            value = argv[++i];
        }
        try {
            found->apply(p, value);
            if (name == "limit") limitGiven = true;
        } catch (const std::exception& e) {
            error = "--" + name + ": " + e.what();
            return std::nullopt;
        }
    }
    if (!positional.empty()) {
        p.command = positional[0];
        p.arguments.assign(positional.begin() + 1, positional.end());
    }
    static const char* commands[] = {"serve", "feedback", "stats", "seed-board", "ban", "unban", "help"};
    bool known = false;
    for (const char* c : commands) known = known || p.command == c;
    if (!known) {
        error = "unknown command " + p.command + " (see --help)";
        return std::nullopt;
    }
    if (p.command == "stats" && !limitGiven) p.limit = 30;
    if (p.config.tlsCert.empty() != p.config.tlsKey.empty()) {
        error = "--tls-cert and --tls-key go together";
        return std::nullopt;
    }
    if (p.seedMin > p.seedMax) {
        error = "--min is above --max";
        return std::nullopt;
    }
    return p;
}

std::string helpText() {
    std::string out =
        "pitchflick-cloud: accounts, daily leaderboard, feedback, image search, country lookup,\n"
        "analytics and crash intake for Pitchflick.\n\n"
        "Usage:\n"
        "  pitchflick-cloud [serve] [FLAGS]          run the service\n"
        "  pitchflick-cloud feedback list [FLAGS]    print stored feedback, newest first\n"
        "  pitchflick-cloud stats [FLAGS]            analytics events per day and name, crash count\n"
        "  pitchflick-cloud seed-board [FLAGS]       demo players with random scores for the last 3 days\n"
        "  pitchflick-cloud ban|unban USER_ID        keep a user's results off the board, or let them back\n"
        "  pitchflick-cloud --version                print the version\n\n"
        "Flags (each also read from the environment variable shown):\n";
    for (const auto& o : options()) {
        std::string left = std::string("  --") + o.flag + (o.value ? std::string(" ") + o.value : "");
        out += fmt::format("{:<34} {}\n{:<34} [{}]\n", left, o.help, "", envName(o.flag));
    }
    out += "  PITCHFLICK_CLOUD_SMTP_PASSWORD     mail password (not a flag, so it never shows in ps)\n";
    return out;
}

}  // namespace pitchflick::cloud

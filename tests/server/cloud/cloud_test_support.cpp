/*
 * Runs the cloud service inside the test process and talks to it over HTTP on loopback. SetUp
 * prepares an empty folder, a settable clock and, for PostgreSQL, a database of its own; a test
 * may then change the config before start() builds the server from it and connects a client to the
 * port it got. TearDown stops client and server first, and only then removes the database and
 * files they used.
 */
#include "tests/server/cloud/cloud_test_support.h"

#include <libpq-fe.h>
#include <unistd.h>

#include <fstream>

#include "server/cloud/clock.h"

namespace cloudtest {

Caller::Caller(int port) : client_("127.0.0.1", port) {
    client_.set_connection_timeout(5);
    client_.set_read_timeout(20);
    client_.set_keep_alive(true);
    client_.set_tcp_nodelay(true);
}

namespace {
// A failed transfer gives status -1, which no HTTP answer has. Parsing runs with exceptions off,
// so a body that isn't JSON becomes a discarded value and the status can still be checked.
Reply toReply(const httplib::Result& r) {
    Reply out;
    if (!r) {
        out.status = -1;
        return out;
    }
    out.status = r->status;
    out.body = json::parse(r->body, nullptr, false);
    return out;
}

httplib::Headers auth(const std::string& token) {
    if (token.empty()) return {};
    return {{"Authorization", "Bearer " + token}};
}
}  // namespace

Reply Caller::get(const std::string& path, const std::string& token) { return toReply(client_.Get(path, auth(token))); }

Reply Caller::post(const std::string& path, const std::string& body, const std::string& token,
                   const httplib::Headers& extra) {
    auto headers = auth(token);
    headers.insert(extra.begin(), extra.end());
    return toReply(client_.Post(path, headers, body, "application/json"));
}

Reply Caller::put(const std::string& path, const json& body, const std::string& token) {
    return toReply(client_.Put(path, auth(token), body.dump(), "application/json"));
}

Reply Caller::call(const std::string& function, const json& data, const std::string& token) {
    return post("/v1/functions/" + function, json{{"data", data}}.dump(), token);
}

// On failure the test is marked failed but goes on with an empty account, whose empty token makes
// auth() send no header.
Account Caller::signIn() {
    auto r = post("/v1/auth/anonymous", "{}");
    EXPECT_EQ(r.status, 200) << r.body.dump();
    if (r.status != 200) return {};
    return {r.body["userId"], r.body["token"]};
}

// Only 'w', 'd' and 'l' set an outcome, one flag each; another character leaves all three false.
json matchData(const std::string& userId, char outcome, int goalsFor, int goalsAgainst) {
    return {{"userId", userId},
            {"match",
             {{"multiplayer", false},
              {"league", false},
              {"singlePlayer", true},
              {"win", outcome == 'w'},
              {"draw", outcome == 'd'},
              {"lost", outcome == 'l'},
              {"playerGoals", goalsFor},
              {"opponentGoals", goalsAgainst}}}};
}

std::string postgresAddress() {
    const char* file = std::getenv("PITCHFLICK_TEST_PG_STATE");
    if (!file) return "";
    std::ifstream in(file);
    std::string address;
    std::getline(in, address);
    return address;
}

namespace {
void adminExec(const std::string& sql) {
    PGconn* c = PQconnectdb(postgresAddress().c_str());
    ASSERT_EQ(PQstatus(c), CONNECTION_OK) << PQerrorMessage(c);
    PGresult* r = PQexec(c, sql.c_str());
    EXPECT_EQ(PQresultStatus(r), PGRES_COMMAND_OK) << PQresultErrorMessage(r);
    PQclear(r);
    PQfinish(c);
}
}  // namespace

// The name goes into the SQL unquoted, so it must be a plain lower-case identifier: PostgreSQL
// folds unquoted names to lower case, and the address must match.
std::string createPostgresDatabase(const std::string& name) {
    adminExec("CREATE DATABASE " + name);
    auto address = postgresAddress();
    // "/postgres" is 9 characters, so the tail starts at the question mark: "h/postgres?a=1" with
    // the name "t5" becomes "h/t5?a=1".
    auto at = address.find("/postgres?");
    return address.substr(0, at) + "/" + name + address.substr(at + 9);
}

void dropPostgresDatabase(const std::string& name) { adminExec("DROP DATABASE IF EXISTS " + name + " WITH (FORCE)"); }

std::filesystem::path freshFolder(const std::string& label) {
    auto dir = std::filesystem::temp_directory_path() /
               ("pf-cloud-" + std::to_string(::getpid()) + "-" + label);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

std::string sourceAssets() { return PITCHFLICK_SOURCE_ASSETS; }

void CloudTest::SetUp() {
    // Parameterised test names hold a slash, as in "Name/sqlite", which would split the folder
    // path.
    std::string label = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    for (auto& c : label)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    dir_ = freshFolder(label);
    config.host = "127.0.0.1";
    config.port = 0;
    config.dataDir = dir_.string();
    config.assetsDir = sourceAssets();
    config.logLevel = pitchflick::cloud::log::Level::off;
    config.signInPerMinute = 0;
    config.threads = 32;
    // Reads nowMs_ afresh at each call, so a test can move time under a running server. It
    // captures the fixture, which must therefore outlive the server.
    config.clock = [this] {
        auto n = nowMs_.load();
        return n ? n : pitchflick::cloud::systemNowMs();
    };
    if (GetParam() == "postgresql") {
        // The skip returns from SetUp with pgDatabase_ still empty, which tells TearDown that
        // there is nothing to drop.
        if (postgresAddress().empty()) GTEST_SKIP() << "no PostgreSQL cluster for this run";
        pgDatabase_ = "t" + std::to_string(::getpid()) + "_" + std::to_string(std::rand() % 100000);
        config.database = createPostgresDatabase(pgDatabase_);
    }
}

void CloudTest::start() {
    server_ = std::make_unique<pitchflick::cloud::CloudServer>(config);
    caller_ = std::make_unique<Caller>(server_->start());
}

void CloudTest::stop() {
    caller_.reset();
    server_.reset();
}

void CloudTest::TearDown() {
    stop();
    if (!pgDatabase_.empty()) dropPostgresDatabase(pgDatabase_);
    std::filesystem::remove_all(dir_);
}

std::string backendName(const ::testing::TestParamInfo<std::string>& info) { return info.param; }

}  // namespace cloudtest

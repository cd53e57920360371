// Sign-in, bearer tokens and the owner-only "users" documents.
#include <fstream>

#include "server/cloud/clock.h"
#include "tests/server/cloud/cloud_test_support.h"

using namespace cloudtest;

// Adds nothing to the shared fixture; the name groups these tests, and the macro runs them once
// per storage backend, with GetParam giving the backend's name.
class Accounts : public CloudTest {};
CLOUD_BACKENDS(Accounts);

TEST_P(Accounts, SignInGivesDistinctAccountsAndKeepsOnlyTheTokensHash) {
    start();
    auto a = caller().signIn(), b = caller().signIn();
    EXPECT_EQ(a.id.size(), 28u);
    EXPECT_GE(a.token.size(), 40u);
    EXPECT_NE(a.id, b.id);
    EXPECT_NE(a.token, b.token);
    // A 404 rather than a 401 shows that the token was accepted and only the document is missing.
    EXPECT_EQ(caller().get("/v1/users/me", a.token).status, 404);  // signed in, no document yet
    if (GetParam() == "sqlite") {
        // The server is stopped first so that the database files are no longer being written while
        // they are read.
        stop();
        for (const char* file : {"cloud.sqlite3", "cloud.sqlite3-wal"}) {
            // Both files are searched because SQLite can leave recent writes in the write-ahead
            // log. It normally removes the log on a clean close, and a missing file reads here as
            // empty.
            std::ifstream in(dir_ / file, std::ios::binary);
            std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            EXPECT_EQ(bytes.find(a.token), std::string::npos) << file;
        }
    }
}

TEST_P(Accounts, EveryProtectedRouteRefusesMissingMalformedAndWrongTokens) {
    start();
    auto a = caller().signIn();
    struct Route {
        const char* method;
        const char* path;
    };
    const Route routes[] = {{"GET", "/v1/users/me"},
                            {"PUT", "/v1/users/me"},
                            {"GET", "/v1/users/name-taken?name=abc"},
                            {"POST", "/v1/functions/saveMatch"},
                            {"POST", "/v1/functions/getLeaderboardByDate"},
                            {"POST", "/v1/functions/sendEmail"},
                            {"POST", "/v1/functions/scrapeDuckDuckGoImage"},
                            {"POST", "/v1/analytics"},
                            {"POST", "/v1/crash"}};
    // In order: no header, a scheme with no token, a valid token under the wrong scheme, a valid
    // token with one character added, and a short made-up one.
    const std::string headers[] = {"", "Bearer ", "Basic " + a.token, "Bearer " + a.token + "x", "Bearer x"};
    for (const auto& route : routes) {
        for (const auto& header : headers) {
            SCOPED_TRACE(std::string(route.method) + " " + route.path + " with '" + header + "'");
            httplib::Headers h;
            // The empty entry stands for sending no Authorization header at all, not one with an
            // empty value.
            if (!header.empty()) h.emplace("Authorization", header);
            auto& c = caller().raw();
            // The same small body goes to all POST and PUT routes, whether or not it fits them.
            // The expected 401 means the token is checked before the content.
            auto r = std::string(route.method) == "GET" ? c.Get(route.path, h)
                     : std::string(route.method) == "PUT" ? c.Put(route.path, h, "{\"data\":{}}", "application/json")
                                                          : c.Post(route.path, h, "{\"data\":{}}", "application/json");
            // The httplib result is empty when the request itself failed, so it is checked before
            // it is dereferenced.
            ASSERT_TRUE(r);
            EXPECT_EQ(r->status, 401);
            EXPECT_EQ(json::parse(r->body)["error"]["status"], "UNAUTHENTICATED");
        }
    }
}

TEST_P(Accounts, NoOneActsForAnotherUser) {
    start();
    auto a = caller().signIn(), b = caller().signIn();
    // The token is valid but the match names another player, so the answer is 403 and not 401. An
    // empty player id is refused in the same way rather than taken to mean the caller.
    EXPECT_EQ(caller().call("saveMatch", matchData(b.id, 'w'), a.token).status, 403);
    EXPECT_EQ(caller().call("saveMatch", matchData("", 'w'), a.token).status, 403);
    // The board is asked for by UTC day, taken from the same clock code the service has.
    auto today = pitchflick::cloud::utcDay(pitchflick::cloud::systemNowMs());
    EXPECT_EQ(caller().call("getLeaderboardByDate", {{"date", today}, {"playerId", b.id}}, a.token).status, 403);
    // Nothing was counted for b.
    auto board = caller().call("getLeaderboardByDate", {{"date", today}, {"playerId", b.id}}, b.token);
    // Read with b's own token, because a has just been refused this board. An empty list shows
    // that the rejected match was not saved.
    EXPECT_EQ(board.body["result"]["leaderboard"].size(), 0u);
}

TEST_P(Accounts, DocumentIsWrittenAndReadByItsOwnerOnly) {
    start();
    auto a = caller().signIn(), b = caller().signIn();
    // created and last_online are sent as 1 to show that the service replaces the client's created
    // time. Sending is_banned as false is accepted, while true is refused below.
    auto put = caller().put("/v1/users/me",
                            {{"name", "guest_Ab3"}, {"country", "TR"}, {"created", 1}, {"last_online", 1}, {"is_banned", false}},
                            a.token);
    ASSERT_EQ(put.status, 200) << put.body.dump();
    auto doc = caller().get("/v1/users/me", a.token).body;
    EXPECT_EQ(doc["name"], "guest_Ab3");
    EXPECT_EQ(doc["country"], "TR");
    EXPECT_EQ(doc["is_banned"], false);
    EXPECT_GT(doc["created"].get<std::int64_t>(), 1);  // the service's clock, not the client's
    // The path says "me", so the document depends on the token alone; b has none yet.
    EXPECT_EQ(caller().get("/v1/users/me", b.token).status, 404);

    struct Case {
        const char* label;
        json body;
        int status;
    };
    // Trying to set the ban is forbidden (403), while malformed content is a bad request (400).
    // The 33-character name is one of the malformed ones.
    const Case cases[] = {
        {"a client cannot ban or unban", {{"is_banned", true}}, 403},
        {"unknown field", {{"name", "x"}, {"coins", 5}}, 400},
        {"name of the wrong type", {{"name", 5}}, 400},
        {"empty name", {{"name", ""}}, 400},
        {"name too long", {{"name", std::string(33, 'n')}}, 400},
        {"control character", {{"name", "a\nb"}}, 400},
        {"a new document needs a name", {{"country", "FR"}}, 400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The last case must run as b, who has no document. For a, the same body would be an
        // update of an existing one.
        const auto& token = std::string(c.label) == "a new document needs a name" ? b.token : a.token;
        EXPECT_EQ(caller().put("/v1/users/me", c.body, token).status, c.status);
    }
    // None of the refused writes may have changed any part of the stored name.
    EXPECT_EQ(caller().get("/v1/users/me", a.token).body["name"], "guest_Ab3");
}

TEST_P(Accounts, NameTakenCountsOnesOwnNameAndRenamesNeverDuplicate) {
    start();
    auto a = caller().signIn(), b = caller().signIn();
    ASSERT_EQ(caller().put("/v1/users/me", {{"name", "striker"}, {"country", "FR"}}, a.token).status, 200);
    ASSERT_EQ(caller().put("/v1/users/me", {{"name", "keeper"}, {"country", "ES"}}, b.token).status, 200);
    auto taken = [&](const std::string& name, const std::string& token) {
        return caller().get("/v1/users/name-taken?name=" + name, token).body;
    };
    EXPECT_EQ(taken("striker", a.token), json({{"taken", true}}));  // one's own name counts
    EXPECT_EQ(taken("striker", b.token), json({{"taken", true}}));
    EXPECT_EQ(taken("Striker", b.token), json({{"taken", true}}));   // as players read it
    EXPECT_EQ(taken("Striker", a.token), json({{"taken", false}}));  // one may change one's own case
    EXPECT_EQ(taken("winger", b.token), json({{"taken", false}}));
    EXPECT_EQ(caller().put("/v1/users/me", {{"name", "striker"}}, b.token).status, 409);
    EXPECT_EQ(caller().get("/v1/users/me", b.token).body["name"], "keeper");
    EXPECT_EQ(caller().put("/v1/users/me", {{"name", "striker"}}, a.token).status, 200);  // unchanged, own
    EXPECT_EQ(caller().put("/v1/users/me", {{"name", "winger"}}, b.token).status, 200);
    EXPECT_EQ(taken("keeper", a.token), json({{"taken", false}}));
}

TEST_P(Accounts, SignInIsLimitedPerAddress) {
    // The limits are set before start. The burst admits three sign-ins at once, and at one per
    // minute no further one becomes available in the time the loop takes, so the fourth is
    // refused.
    config.signInPerMinute = 1;
    config.signInBurst = 3;
    start();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(caller().post("/v1/auth/anonymous", "{}").status, 200);
    auto r = caller().post("/v1/auth/anonymous", "{}");
    EXPECT_EQ(r.status, 429);
    EXPECT_EQ(r.body["error"]["status"], "RESOURCE_EXHAUSTED");
}

// Malformed, oversized and unknown requests get a 4xx with a reason, and the service carries on.
#include "tests/server/cloud/cloud_test_support.h"

using namespace cloudtest;

class BadInput : public CloudTest {};
// Lists SQLite alone instead of using CLOUD_BACKENDS, so this suite never needs a PostgreSQL
// cluster.
INSTANTIATE_TEST_SUITE_P(Backends, BadInput, ::testing::Values("sqlite"), backendName);

TEST_P(BadInput, MalformedBodiesUnknownFunctionsAndOversizedRequests) {
    // Set before start(), which builds the server from config. The limit lies between the cases:
    // the nested body is 2000 + 2000 = 4000 bytes and must still earn its 400, while the
    // 5000-character user id goes over and gets 413.
    config.maxBodyBytes = 4096;
    start();
    auto a = caller().signIn();
    struct Case {
        const char* label;
        std::string path, body;
        int status;
    };
    const std::string f = "/v1/functions/saveMatch";
    const Case cases[] = {
        {"not JSON", f, "{\"data\": ", 400},
        {"a list", f, "[1,2]", 400},
        {"no data", f, "{}", 400},
        {"data not an object", f, "{\"data\": 3}", 400},
        {"broken UTF-8", f, "{\"data\": {\"userId\": \"\xff\xfe\"}}", 400},
        {"deep nesting", f, std::string(2000, '[') + std::string(2000, ']'), 400},
        {"unknown function", "/v1/functions/deleteEverything", "{\"data\":{}}", 404},
        {"unknown route", "/v1/admin", "{}", 404},
        {"too large", f, "{\"data\":{\"userId\":\"" + std::string(5000, 'x') + "\"}}", 413},
        {"overlong query", "/v1/functions/scrapeDuckDuckGoImage", "{\"data\":{\"query\":\"" + std::string(300, 'q') + "\"}}", 400},
        {"SQL as a value", "/v1/functions/getLeaderboardByDate",
         "{\"data\":{\"date\":\"2026-01-01'; DROP TABLE users; --\"}}", 400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The token is valid, so a refusal can't be put down to a missing sign-in.
        auto r = caller().post(c.path, c.body, a.token);
        EXPECT_EQ(r.status, c.status);
        // toReply leaves a discarded value for a body that isn't JSON; stopping here keeps the
        // indexing below from throwing.
        ASSERT_TRUE(r.body.is_object()) << "answers are JSON";
        EXPECT_FALSE(r.body["error"]["message"].get<std::string>().empty());
    }
    EXPECT_EQ(caller().get("/healthz").status, 200);
    // The one saveMatch call here that succeeds, so the status 200 counter below is looked up with
    // the value 1.
    EXPECT_EQ(caller().call("saveMatch", matchData(a.id, 'w'), a.token).status, 200);
    auto metrics = caller().raw().Get("/metrics");
    ASSERT_TRUE(metrics);
    EXPECT_NE(metrics->body.find("pitchflick_requests_total{route=\"/v1/functions/saveMatch\",status=\"200\"} 1"),
              std::string::npos);
    EXPECT_NE(metrics->body.find("pitchflick_request_seconds_count{route=\"/v1/functions/saveMatch\"}"), std::string::npos);
}

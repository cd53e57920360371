// Feedback, analytics and crash reports: stored, limited, and read back by the operator.
#include "server/cloud/mail_delivery.h"
#include "server/cloud/storage.h"
#include "tests/server/cloud/cloud_test_support.h"

using namespace cloudtest;

// Runs the cloud service in the test process and checks what it keeps of the things players send.
// Each parameterised test starts the service, posts through caller(), then opens the same database
// a second time with openStorage and compares the rows with what was sent. Replies alone would not
// show whether a refused request left something behind. The mail test at the end needs no service:
// it composes one message and looks at the text.
class Intake : public CloudTest {};
CLOUD_BACKENDS(Intake);

TEST_P(Intake, FeedbackIsStoredWithUserCountryAndTimeAndLimitedPerUser) {
    config.feedbackPerHour = 3;
    nowMs_ = 1798070400000LL;  // 2026-12-24 00:00 UTC
    start();
    auto a = caller().signIn(), b = caller().signIn();
    ASSERT_EQ(caller().put("/v1/users/me", {{"name", "fan1"}, {"country", "MA"}}, a.token).status, 200);
    EXPECT_EQ(caller().call("sendEmail", {{"user", "fan (MA)"}, {"message", ""}}, a.token).body,
              json({{"result", {{"success", true}}}}));
    for (int i = 0; i < 2; ++i) EXPECT_EQ(caller().call("sendEmail", {{"user", "fan (MA)"}, {"message", "more"}}, a.token).status, 200);
    EXPECT_EQ(caller().call("sendEmail", {{"user", "fan (MA)"}, {"message", "more"}}, a.token).status, 429);
    EXPECT_EQ(caller().call("sendEmail", {{"user", "other ()"}, {"message", "mine"}}, b.token).status, 200);
    nowMs_ = nowMs_ + 3600 * 1000 + 1;
    EXPECT_EQ(caller().call("sendEmail", {{"user", "fan (MA)"}, {"message", "later"}}, a.token).status, 200);
    EXPECT_EQ(caller().call("sendEmail", {{"user", "fan (MA)"}, {"message", 5}}, a.token).status, 400);
    EXPECT_EQ(caller().call("sendEmail", {{"user", "fan (MA)"}, {"message", std::string(10001, 'm')}}, a.token).status, 400);

    auto storage = pitchflick::cloud::openStorage({config.databaseAddress(), 1, false});
    auto list = storage->listFeedback(10);
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(list.back().message, "");  // the first, sent empty, stays empty
    EXPECT_EQ(list.back().userId, a.id);
    EXPECT_EQ(list.back().country, "MA");
    EXPECT_EQ(list.back().sender, "fan (MA)");
    EXPECT_EQ(list.back().created, 1798070400000LL);
    EXPECT_FALSE(list.back().delivered);
}

TEST_P(Intake, AnalyticsBatchesAreCheckedWholeAndCountedPerDayAndName) {
    start();
    auto a = caller().signIn();
    const std::int64_t t = 1798070400000LL;  // 2026-12-24
    // Two events fall on 24 December. The third lies 86400000 ms, one day, earlier and has no
    // params, which are optional.
    json batch = {{"events",
                   {{{"name", "game_started"}, {"params", {{"team_name", "Spain"}, {"duration", 3}}}, {"time", t}},
                    {{"name", "game_started"}, {"params", {{"formationA", 2}}}, {"time", t + 1}},
                    {{"name", "mail_sent"}, {"time", t - 86400000}}}},
                  {"userProperties", {{"language", "Français"}}}};
    auto ok = caller().post("/v1/analytics", batch.dump(), a.token);
    EXPECT_EQ(ok.body, json({{"accepted", 3}}));
    // The last entry has a valid event beside a bad user property, and the whole batch is still
    // refused.
    const json bad[] = {
        {{"events", {{{"name", "x"}, {"params", {{"rating", 4.5}}}}}}},              // neither string nor integer
        {{"events", {{{"name", "bad name!"}}}}},                                       // not a name
        {{"events", {{{"name", "ok"}, {"params", {{"s", std::string(101, 's')}}}}}}},  // value too long
        {{"events", "game_started"}},
        {{"events", {{{"name", "ok"}}}}, {"userProperties", {{"language", 1}}}},
    };
    for (const auto& b : bad) {
        SCOPED_TRACE(b.dump());
        EXPECT_EQ(caller().post("/v1/analytics", b.dump(), a.token).status, 400);
    }
    EXPECT_EQ(caller().post("/v1/crash", json({{"message", "boom"}, {"stack", "main\nloop"}, {"fatal", true}}).dump(), a.token).status,
              200);
    // A crash report needs a message; a stack alone is refused and not counted below.
    EXPECT_EQ(caller().post("/v1/crash", json({{"stack", "no message"}}).dump(), a.token).status, 400);

    auto storage = pitchflick::cloud::openStorage({config.databaseAddress(), 1, false});
    auto counts = storage->eventCounts("2026-12-01");
    ASSERT_EQ(counts.size(), 2u);  // the rejected batches stored nothing
    EXPECT_EQ(counts[0].day, "2026-12-23");
    EXPECT_EQ(counts[0].name, "mail_sent");
    EXPECT_EQ(counts[1].day, "2026-12-24");
    EXPECT_EQ(counts[1].name, "game_started");
    EXPECT_EQ(counts[1].count, 2);
    EXPECT_EQ(storage->crashCount(), 1);
}

TEST(FeedbackMail, HeaderFieldsCannotCarryExtraHeadersAndDotsAreStuffed) {
    pitchflick::cloud::MailSettings s{"smtp://127.0.0.1:1", "", "", "game@example.org", "team@example.org", true};
    pitchflick::cloud::FeedbackRecord f;
    f.id = 7;
    f.userId = "u1";
    f.sender = "fan\r\nBcc: everyone@example.org";
    // A line with only a dot ends a mail in SMTP, so compose must double it. It must also turn
    // each bare newline into CR LF.
    f.message = "line one\n.\nafter the dot";
    auto text = pitchflick::cloud::MailDelivery::compose(s, f);
    EXPECT_EQ(text.find("\r\nBcc:"), std::string::npos);
    // CR and LF each become a space, hence the two spaces after "fan". The rest stays as plain
    // text inside the subject.
    EXPECT_NE(text.find("Subject: Pitchflick feedback from fan  Bcc: everyone@example.org\r\n"), std::string::npos);
    EXPECT_NE(text.find("line one\r\n..\r\nafter the dot"), std::string::npos);
}

// The feedback panel: when the rating face opens by itself, what a rating leads to, and the
// messages a visit of the menu may send, against a real service.
#include <gtest/gtest.h>

#include <cstdlib>

#include "cloud/email_sender.h"
#include "platform/core/game_object.h"
#include "platform/ui/ui_factory.h"
#include "server/cloud/storage.h"
#include "tests/cloud/cloud_panel_fixture.h"

namespace {

using namespace pitchflick::gamecloud;
using namespace pf;

TEST(RatingFace, OpensByItselfAfterTwoMatchesThenEveryThirdMatch) {
    struct Case { int rated, gamesPlayed, seenForm; bool opens; };
    const std::vector<Case> cases = {
        {0, 0, 0, false}, {0, 1, 0, false},  // not before two matches
        {0, 2, 0, true},                     // the first time
        {0, 2, 1, false}, {0, 4, 1, false}, {0, 5, 3, false},
        {0, 3, 1, true},  {0, 6, 2, true},  {0, 9, 7, true},  // then at every multiple of three
        {1, 2, 0, false}, {1, 6, 2, false},  // never once rated
    };
    // In these rows seenForm matters only as zero or not: two matches open the face at 0 but no
    // longer at 1. From then on the remainder decides, so 4 and 5 matches stay closed while 3, 6
    // and 9 open.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "rated " << c.rated << ", gamesPlayed " << c.gamesPlayed << ", seenForm "
                                        << c.seenForm);
        EXPECT_EQ(EmailSender::opensRatingByItself(c.rated, c.gamesPlayed, c.seenForm), c.opens);
    }
}

// The variable is changed within one process and each call must see the new value, so
// storePageAddress cannot keep its first answer. A refused address gives an empty string and not
// the default page.
TEST(StorePage, OnlyAWebAddressGoesToTheBrowser) {
    struct Case { const char* configured; bool kept; };
    for (Case c : {Case{"https://pitchflick.example/page", true}, Case{"http://127.0.0.1/page", true},
                   Case{"file:///etc/passwd", false}, Case{"javascript:alert(1)", false}, Case{"mailto:team@pitchflick.example", false}}) {
        SCOPED_TRACE(c.configured);
        ::setenv("PITCHFLICK_STORE_PAGE", c.configured, 1);
        EXPECT_EQ(storePageAddress(), c.kept ? c.configured : "");
    }
    ::unsetenv("PITCHFLICK_STORE_PAGE");
    // A search backwards from position 0 can only match at the start, which makes this a prefix
    // test.
    EXPECT_EQ(storePageAddress().rfind("https://", 0), 0u) << "the build's own page";
}

// Adds the panel's widgets to the signed-in fixture and records what the panel asks of the game
// around it. The hooks capture this object, and the base TearDown resets them before it is
// destroyed.
class FeedbackPanelTest : public CloudPanelTest {
protected:
    // The component sits on the canvas and the panel is a child of it, so hiding the panel does
    // not deactivate the component that has to open it again.
    EmailSender& build() {
        Canvas& canvas = ui::CreateCanvas("Feedback");
        auto& sender = canvas.gameObject().AddComponent<EmailSender>();
        GameObject& panel = ui::CreateObject("feedbackPanel", canvas.transform(), {0, 0, 600, 400});
        sender.panel = &panel;
        // Buttons are added in star order, so index i stands for i + 1 stars.
        for (int i = 1; i <= 5; ++i)
            sender.ratingButtons.push_back(&ui::CreateButton(panel.transform(), "star-" + std::to_string(i), "*", {0, 0, 40, 40}));
        sender.rateOnStoreButton = &ui::CreateButton(panel.transform(), "rate", "Rate", {0, 0, 40, 40});
        sender.sendEmailButton = &ui::CreateButton(panel.transform(), "send", "Send", {0, 0, 40, 40});
        sender.emailInputField = &ui::CreateInputField(panel.transform(), "message", "", {0, 0, 300, 40});
        sender.error = &ui::CreateObject("error", panel.transform(), {0, 0, 10, 10});
        sender.success = &ui::CreateObject("success", panel.transform(), {0, 0, 10, 10});
        // Starts hidden, so a test that finds the panel active knows that the sender opened it.
        panel.SetActive(false);
        PanelHooks::logRating = [this](int r) { ratings_.push_back(r); };
        PanelHooks::openAddress = [this](const std::string& a) { opened_.push_back(a); };
        PanelHooks::setInfoPanelOpen = [this](bool open) { menuCovered_ = open; };
        frames(1);
        return sender;
    }
    std::vector<int> ratings_;
    std::vector<std::string> opened_;
    bool menuCovered_ = false;
};

TEST_F(FeedbackPanelTest, AQualifyingVisitOpensTheRatingFaceAndCountsIt) {
    signIn();
    // Has to be stored before Init, which decides from it whether the face opens.
    PlayerPrefs::SetInt("gamesPlayed", 2);
    EmailSender& sender = build();
    sender.Init();
    EXPECT_TRUE(sender.panel->activeSelf());
    EXPECT_EQ(sender.state()["face"], "rating");
    EXPECT_TRUE(menuCovered_);
    EXPECT_EQ(PlayerPrefs::GetInt("seenForm"), 1);
    // The next visit, three matches on from the last one seen, is not a multiple of three.
    PlayerPrefs::SetInt("gamesPlayed", 4);
    sender.Close();
    // Closing may take several frames, so the panel is checked only after twelve of them.
    frames(12);
    EXPECT_FALSE(sender.panel->activeSelf());
    EXPECT_FALSE(menuCovered_);
    sender.Init();
    EXPECT_FALSE(sender.panel->activeSelf());
}

TEST_F(FeedbackPanelTest, WhatARatingLeadsTo) {
    signIn();
    EmailSender& sender = build();
    sender.Init();
    // The test stores no match count, so it opens the face itself instead of relying on Init.
    sender.openRatingPanel();

    // No star chosen: the rating 0 goes to analytics and nothing else happens.
    sender.rateOnStoreButton->click();
    // The braces make a vector with one element, 0, so this proves that a single rating was
    // logged.
    EXPECT_EQ(ratings_, std::vector<int>{0});
    EXPECT_EQ(PlayerPrefs::GetInt("rated"), 0);
    EXPECT_EQ(sender.state()["face"], "rating");

    // Three stars: rated, and the message face.
    sender.ratingButtons[2]->click();
    EXPECT_EQ(sender.rating, 3);
    sender.rateOnStoreButton->click();
    EXPECT_EQ(PlayerPrefs::GetInt("rated"), 1);
    EXPECT_EQ(sender.state()["face"], "email");
    EXPECT_TRUE(opened_.empty());

    // Four stars: the store page, and the panel closes.
    sender.openRatingPanel();
    // The rated flag is already 1 by now. It holds back only the opening by itself, so the face
    // could be opened again for this second round.
    sender.ratingButtons[3]->click();
    sender.rateOnStoreButton->click();
    EXPECT_EQ(opened_, std::vector<std::string>{storePageAddress()});
    // The comparison above would also hold if both addresses were empty, and this rules that out.
    EXPECT_FALSE(opened_[0].empty());
    frames(12);
    EXPECT_FALSE(sender.panel->activeSelf());
    // The list grew over all three clicks of the rate button. The extra parentheses keep the macro
    // from splitting its arguments at the commas in the braces.
    EXPECT_EQ(ratings_, (std::vector<int>{0, 3, 4}));
}

TEST_F(FeedbackPanelTest, TheBoxEmptiesOnlyWhenItsMessageWasSent) {
    signIn();
    EmailSender& sender = build();
    sender.Init();
    sender.openEmailPanel();
    InputField& box = *sender.emailInputField;

    box.setText("first");
    sender.sendEmailButton->click();
    settle();
    ASSERT_TRUE(sender.success->activeSelf());
    EXPECT_EQ(box.text(), "") << "sent: ready for the next one";

    // Typed on while the message was on its way: the new text stays.
    box.setText("second");
    sender.sendEmailButton->click();
    box.setText("second, and more");
    settle();
    EXPECT_EQ(box.text(), "second, and more");

    // Not sent: the player keeps what they wrote and can try again.
    cloud_->stop();
    box.setText("third");
    sender.sendEmailButton->click();
    settle();
    ASSERT_TRUE(sender.error->activeSelf());
    EXPECT_EQ(box.text(), "third");
}

TEST_F(FeedbackPanelTest, SevenMessagesAVisitEvenEmptyOnesAndTheEighthIsRefusedHere) {
    signIn();
    EmailSender& sender = build();
    // Init has not run yet, so the sender does not count as ready even though signIn has finished.
    sender.openEmailPanel();
    sender.SendEmail("too early");
    EXPECT_EQ(client_->inFlight(), 0) << "nothing is sent before the account is ready";
    sender.Init();
    for (int i = 0; i < 7; ++i) {
        // The first message is empty and the others start with two spaces, so the stored texts
        // below show whether anything was dropped or trimmed.
        sender.emailInputField->setText(i == 0 ? "" : "  message " + std::to_string(i));
        sender.sendEmailButton->click();
        // Waits for each answer before the next message, so the success mark checked below belongs
        // to this one.
        settle();
        ASSERT_TRUE(sender.success->activeSelf()) << "message " << i;
    }
    sender.SendEmail("one more");
    EXPECT_EQ(client_->inFlight(), 0) << "the eighth is not sent";
    EXPECT_TRUE(sender.error->activeSelf());
    EXPECT_FALSE(sender.success->activeSelf());
    EXPECT_TRUE(sender.panel->activeSelf()) << "the player closes the panel";

    // Opens the database file that the service writes, to check what arrived and not only what the
    // panel showed.
    auto storage = pitchflick::cloud::openStorage({(cloudFolder() / "cloud.sqlite3").string(), 1, false});
    // The limit of 20 lies above the expected seven, so an eighth stored message would show in the
    // size.
    auto feedback = storage->listFeedback(20);
    ASSERT_EQ(feedback.size(), 7u);
    // The suffix is the country that the fixture gives its service.
    const std::string sender_ = PlayerPrefs::GetString("username") + " (PT)";
    EXPECT_EQ(feedback.back().message, "") << "oldest last: the empty one went as it was";
    EXPECT_EQ(feedback.back().sender, sender_);
    EXPECT_EQ(feedback.front().message, "  message 6") << "sent as typed";
}

}  // namespace

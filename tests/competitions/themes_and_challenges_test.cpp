// Competition themes read as data and applied to rows; the challenge board's fees and prizes.
#include <fstream>

#include "competitions/screens/challenges.h"
#include "competitions/screens/competition_themes.h"
#include "competitions/screens/ranking.h"
#include "platform/ui/ui_factory.h"
#include "screens_fixture.h"
#include "store/coin_manager.h"

using pf::PlayerPrefs;

namespace {
// Writes the body to one fixed name, replacing the file of an earlier call. The stream is a
// temporary that closes at the end of its statement, so the text is on disk before the path is
// returned.
std::string themeFile(const std::filesystem::path& dir, const std::string& body) {
    auto p = dir / "themes.json";
    std::ofstream(p) << body;
    return p.string();
}
}  // namespace

// A lookup without a match falls back to the first theme in the list, whatever its name. Colours
// are stored as RRGGBBAA, so "#102030" becomes 0x102030FF.
TEST_F(ScreenTest, ThemeNamedAfterTheCompetitionElseTheFirst) {
    auto themes = ThemeManager::load(themeFile(dir_, R"({"themes": [
        {"name": "default", "bannerColor": "#102030"},
        {"name": "ESP", "bannerColor": "#C81E1EFF", "bannerImage": {"pattern": "stripes"}}]})"));
    ThemeManager m{themes};
    EXPECT_EQ(m.find("ESP")->name, "ESP");
    EXPECT_EQ(m.find("esp")->name, "default");  // names match exactly
    EXPECT_EQ(m.find("NOPE")->name, "default");
    EXPECT_EQ(m.find("ESP")->bannerColor, 0xC81E1EFFu);
    EXPECT_EQ(m.find("default")->bannerColor, 0x102030FFu);  // no alpha: opaque
    EXPECT_TRUE(m.find("ESP")->bannerImage);
    EXPECT_FALSE(m.find("default")->bannerImage);
    // With no themes at all there is nothing to fall back to, and the result is null.
    EXPECT_EQ(ThemeManager{}.find("ESP"), nullptr);

    // Every built-in league and cup has its own theme, after the default.
    auto& c = shipped();
    ThemeManager shippedThemes{ThemeManager::shipped()};
    ASSERT_FALSE(shippedThemes.themes.empty());
    EXPECT_EQ(shippedThemes.themes.front()->name, "default");
    // A missing theme would come back as the default and not as null, so the names have to be
    // compared to notice it.
    for (const auto& l : c.leagues) EXPECT_EQ(shippedThemes.find(l->shortName.value_or(""))->name, *l->shortName);
    for (const auto& cup : c.cups) {
        if (cup->cupId >= 10000) continue;  // league cups take their league's look
        EXPECT_EQ(shippedThemes.find(cup->shortName.value_or(""))->name, *cup->shortName);
    }
}

TEST_F(ScreenTest, ThemeFilesThatCannotBeUsedSayWhy) {
    // Each body is paired with a piece of text its message must contain. For a bad colour that is
    // the theme and the field together, x.rowMainColor, so that the faulty entry can be found.
    const std::pair<const char*, const char*> bad[] = {
        {"{", "themes.json"},
        {R"({"list": []})", "no themes list"},
        {R"({"themes": [{"name": "x", "rowMainColor": "red"}]})", "x.rowMainColor"},
        {R"({"themes": [{"name": "x", "bannerImage": {"colour": 1}}]})", "bannerImage"},
    };
    for (auto [body, reason] : bad) {
        SCOPED_TRACE(body);
        try {
            ThemeManager::load(themeFile(dir_, body));
            // Reached only when load returns normally, which means the bad file was taken.
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(reason), std::string::npos) << e.what();
        }
    }
}

// An ordinary row has a bar in the main colour, its name in the main text colour and its points in
// the secondary one. The player's row swaps main and secondary in all of these, so each check on n
// has a mirrored one on p.
TEST_F(ScreenTest, PlayersRowTakesTheReversedScheme) {
    auto theme = std::make_shared<CompetitionTheme>();
    theme->rowMainColor = 0x102030FFu;
    theme->rowSecondaryColor = 0xFFC020FFu;
    theme->rowMainTextColor = 0xFFFFFFFFu;
    theme->rowSecondaryTextColor = 0x201000FFu;
    // Set before the rows are populated, since they take their colours from the current theme.
    CompetitionTheme::currentTheme = theme;
    ASSERT_EQ(run("scene Empty\n"), "");
    auto& canvas = pf::ui::CreateCanvas("C");
    auto other = std::make_shared<Team>();
    auto player = std::make_shared<Team>();
    player->playerTeam = true;
    RankController& n = comps::buildRankRow(canvas.transform(), "Rank-1", 600, 38, true);
    RankController& p = comps::buildRankRow(canvas.transform(), "Rank-2", 600, 38, true);
    n.populate(other, 1);
    p.populate(player, 2);
    auto colourOf = [](pf::Image& bar) {
        // The bar is assembled from several images, so the colour is read from its middle piece
        // and not from the parent.
        return bar.transform().Find("BarMiddle")->gameObject().GetComponent<pf::Image>()->color;
    };
    EXPECT_EQ(colourOf(*n.background), comps::themeColor(theme->rowMainColor));
    EXPECT_EQ(colourOf(*p.background), comps::themeColor(theme->rowSecondaryColor));
    EXPECT_EQ(n.teamName->color, comps::themeColor(theme->rowMainTextColor));
    EXPECT_EQ(p.teamName->color, comps::themeColor(theme->rowSecondaryTextColor));
    EXPECT_EQ(n.points->color, comps::themeColor(theme->rowSecondaryTextColor));
    EXPECT_EQ(p.points->color, comps::themeColor(theme->rowMainTextColor));
    EXPECT_EQ(n.secondaryImages[0]->color, comps::themeColor(theme->rowSecondaryColor));
    EXPECT_EQ(p.secondaryImages[0]->color, comps::themeColor(theme->rowMainColor));
}

TEST(ChallengeRules, PrizeFeeAndDurationById) {
    struct Case {
        int id, prize, fee, duration;
    };
    // Ids outside the table, here 9 and -1, share the same fallback of prize 100, fee 50 and
    // duration 120.
    const Case cases[] = {{0, 25, 0, 120},   {1, 80, 25, 60},    {3, 500, 200, 150}, {5, 1500, 500, 90},
                          {8, 5000, 2000, 120}, {9, 100, 50, 120}, {-1, 100, 50, 120}};
    for (const Case& c : cases) {
        LeagueSettings s = LeagueManager::GetLeaguesSettings(c.id);
        EXPECT_EQ(s.prize, c.prize) << c.id;
        EXPECT_EQ(s.entryFee, c.fee) << c.id;
        EXPECT_EQ(s.duration, c.duration) << c.id;
    }
}

// Follows the money through the whole challenge. From 60, challenge 3 is out of reach; challenge 2
// costs 50 and leaves 10; a loss pays nothing, and a later win adds its prize of 150 to make 160.
TEST_F(ScreenTest, ChallengeChargesTheMoneyBalanceAndPaysTheWinner) {
    PlayerPrefs::SetInt("PlayerMoney", 60);
    PlayerPrefs::SetInt("favTeamA-2", 12);
    PlayerPrefs::SetInt("favTeamB-2", 34);
    // A separate balance with a value of its own, to show that entering a challenge leaves coins
    // alone.
    CoinManager::SetCoin(7);
    ASSERT_EQ(run("scene Challenges-sc\n"), "");
    // Too dear: nothing happens, and the button says so.
    ASSERT_EQ(run("tap Challenge-3\nwait 0.1\nexpect pref PlayerMoney 60\nexpect absent IsLeague\n"), "");
    auto* board = pf::GameObject::Find("LeagueController")->GetComponent<LeagueController>();
    EXPECT_FALSE(board->challenges[3].first->interactable);
    EXPECT_TRUE(board->challenges[2].first->interactable);
    // The fee and the match settings are stored at once, but the board stays on screen for a while
    // before the game scene loads, so the scene is checked both before and after the wait.
    ASSERT_EQ(run("tap Challenge-2\nwait 0.1\nexpect pref PlayerMoney 10\nexpect pref IsLeague 1\n"
                  "expect pref LeaguePrize 150\nexpect pref LeagueID 2\nexpect pref LeagueDuration 120\n"
                  "expect pref team-id 12\nexpect pref team-id-2 34\nexpect scene Challenges-sc\nwait 2.5\n"
                  "expect scene Game-v3-sc\n"), "");
    EXPECT_EQ(CoinManager::GetCoin(), 7);  // coins are not what the board charges
    EXPECT_EQ(challengeDuration(), 120);

    challengeMatchOver(0, 1);  // lost: nothing paid, the challenge over
    EXPECT_EQ(PlayerPrefs::GetInt("PlayerMoney", 0), 10);
    EXPECT_EQ(PlayerPrefs::GetInt("IsLeague", -1), 0);
    // Without a running challenge there is no duration at all, which callers must be ready for.
    EXPECT_FALSE(challengeDuration());
    challengeMatchOver(3, 0);  // a later friendly pays nothing either
    EXPECT_EQ(PlayerPrefs::GetInt("PlayerMoney", 0), 10);

    // Only the flag is set again by hand. The prize of 150 is still stored from the entry above,
    // so this win pays it.
    PlayerPrefs::SetInt("IsLeague", 1);
    challengeMatchOver(2, 1);
    EXPECT_EQ(PlayerPrefs::GetInt("PlayerMoney", 0), 160);
    EXPECT_EQ(PlayerPrefs::GetInt("IsLeague", -1), 0);
}

TEST_F(ScreenTest, ChallengeBoardBacksOutToTheConfigurationScreen) {
    // The back button leaves after a delay of about a second: the board is still there after 0.9
    // and gone 0.2 later. Escape needs no such wait and has switched after a single frame.
    ASSERT_EQ(run("scene Challenges-sc\ntap Btn-Back\nwait 0.9\nexpect scene Challenges-sc\nwait 0.2\n"
                  "expect scene Config-sc\nscene Challenges-sc\nkey escape\nframes 1\nexpect scene Config-sc\n"), "");
}

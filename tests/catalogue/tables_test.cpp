/*
 * Feeds short table texts to the team, league and cup parsers and checks the records they return
 * or the error they throw. Each text starts with a header line, whose wording does not matter, and
 * each later non-blank line becomes one record. The parsers share the splitting of dash lists,
 * which is also tested by itself. A bad row ends the parse with a TableError that says where it
 * is.
 */
#include <gtest/gtest.h>

#include "catalogue/catalogue_tables.h"

namespace ct = catalogue_tables;
using Strings = std::vector<std::string>;

// Lines holding only spaces or tabs count as blank, so they are skipped instead of failing for
// having too few fields.
TEST(CatalogueTables, HeaderOnlyAndBlankLinesGiveNoRecords) {
    EXPECT_TRUE(ct::parseTeams("teamId,name,teamPrice,strength,teamIcon,arabicName,leaguesShortName").empty());
    EXPECT_TRUE(ct::parseLeagues("header\n\n   \n\t\n").empty());
    EXPECT_TRUE(ct::parseCups("").empty());
}

// The number of pieces is the number of dashes plus one, so empty text still gives one empty
// piece.
TEST(CatalogueTables, SplitAtDashKeepsEveryPiece) {
    struct Case {
        const char* text;
        Strings pieces;
    } cases[] = {
        {"", {""}}, {"ESP", {"ESP"}}, {"ESP-CCT", {"ESP", "CCT"}}, {"ESP--CCT", {"ESP", "", "CCT"}}, {"-", {"", ""}},
    };
    for (auto& c : cases) EXPECT_EQ(ct::splitDash(c.text), c.pieces) << c.text;
}

TEST(CatalogueTables, TeamRowColumnsAndQuotes) {
    // Numbers may have spaces round them. In the last column the quotes go before the split, and
    // its two closing dashes add two empty pieces.
    auto teams = ct::parseTeams(
        "header\n"
        " 7 ,\" Old \"\"Town\"\" \",250, 81 ,\"club_x\",\"نادي\",\"ESP\"-CCT--\n"
        "8,B,0,50,b,ب,ENG");
    ASSERT_EQ(teams.size(), 2u);
    const auto& t = *teams[0];
    EXPECT_EQ(t.teamId, 7);
    EXPECT_EQ(t.name, " Old Town ");  // quotes gone, spaces kept
    EXPECT_EQ(t.teamPrice, 250);
    EXPECT_EQ(t.strength, 81);
    EXPECT_EQ(t.teamIcon, "club_x");
    EXPECT_EQ(t.arabicName, "نادي");
    EXPECT_EQ(t.leaguesShortName, (Strings{"ESP", "CCT", "", ""}));
    EXPECT_EQ(teams[1]->leaguesShortName, Strings{"ENG"});
}

TEST(CatalogueTables, LeagueShortNameKeepsQuotesOtherColumnsLoseThem) {
    auto leagues = ct::parseLeagues("h\n6, \"Liga\" ,\" icon \",es, \"عربي\" , \"ES\" ,1-2,\"CCT\"-CSH,\"ES\"\n");
    ASSERT_EQ(leagues.size(), 1u);
    const auto& l = *leagues[0];
    EXPECT_EQ(l.leagueName, "Liga");
    // Unlike a team name, a league's text loses the spaces inside its quotes too.
    EXPECT_EQ(l.leagueIcon, "icon");
    EXPECT_EQ(l.flagIcon, "es");
    EXPECT_EQ(l.arabicName, "عربي");
    EXPECT_EQ(l.shortName, "\"ES\"");
    EXPECT_EQ(l.default_teams, (Strings{"1", "2"}));
    EXPECT_EQ(l.cups, (Strings{"CCT", "CSH"}));
    EXPECT_EQ(l.iso, "ES");
}

TEST(CatalogueTables, CupRowReadsSpanishBeforeFrenchAndAnyCaseBoolean) {
    auto cups = ct::parseCups(
        "h\n1, \"Trophy\" ,ar,es,fr,pt,\"cup_t\",\"TT\",32, TRUE \n2,B,a,s,f,p,i,S, 16 ,False,extra,fields\n");
    ASSERT_EQ(cups.size(), 2u);
    EXPECT_EQ(cups[0]->cupName, "Trophy");
    EXPECT_EQ(cups[0]->spanishName, "es");
    EXPECT_EQ(cups[0]->frenchName, "fr");
    EXPECT_EQ(cups[0]->portugueseName, "pt");
    EXPECT_EQ(cups[0]->iconName, "cup_t");
    EXPECT_EQ(cups[0]->shortName, "TT");
    EXPECT_EQ(cups[0]->size, 32);
    EXPECT_TRUE(cups[0]->groupTwoRounds);
    EXPECT_FALSE(cups[1]->groupTwoRounds);
    // Not a column: every cup from the table has a group stage.
    EXPECT_TRUE(cups[0]->groups && cups[1]->groups);
}

TEST(CatalogueTables, MalformedRowsNameTheTableAndLine) {
    struct Case {
        const char* what;
        std::function<void()> parse;
        const char* message;
    } cases[] = {
        {"bad integer", [] { ct::parseTeams("h\n1,A,0,50,a,ا,X\n\n2,B,0,strong,b,ب,X\n"); },
         "teams table, line 4: column 3 (strength) is not a whole number: \"strong\""},
        {"too few fields", [] { ct::parseLeagues("h\n6,Liga,icon,es,ar,ESP,1,CCT\n", "leagues"); },
         "leagues table, line 2: 8 fields where 9 are needed"},
        {"bad boolean", [] { ct::parseCups("h\n1,C,a,s,f,p,i,S,32,yes\n"); },
         "cups table, line 2: column 9 (groupTwoRounds) is not true or false: \"yes\""},
        {"integer too large", [] { ct::parseCups("h\n99999999999,C,a,s,f,p,i,S,32,true\n"); },
         "cups table, line 2: column 0 (cupId)"},
    };
    for (auto& c : cases) {
        try {
            c.parse();
            // Without this, a parser that accepted the bad row would pass unnoticed.
            ADD_FAILURE() << c.what << ": no error";
        } catch (const ct::TableError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
        }
    }
}

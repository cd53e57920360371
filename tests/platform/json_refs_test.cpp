/*
 * Checks that records declared with PF_RECORD survive being written as JSON and read back, in two
 * formats. The indented format gives each record an $id and writes a shared object once, with $ref
 * for later uses, so sharing and cycles are kept. The compact format has no references, so a
 * shared object is written out twice and a cycle is refused. The league types exercise shared
 * pointers between records, and the kit types cover the remaining kinds of member. Damaged input
 * must end in a FormatError that says where the trouble is.
 */
#include "platform/json/math_records.h"
#include "platform/json/records.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <stdlib.h>

namespace fs = std::filesystem;
namespace json = pf::json;

namespace league {

enum class Formation : std::int32_t { FourFourTwo, FourThreeThree, ThreeFiveTwo };

struct Badge {  // stands in for a texture: never stored
    int handle = 0;
};

// The order inside PF_RECORD is the order in the output. The skipped badge is still written, but
// as null, and whatever a document holds for it is ignored on reading.
struct Team {
    std::string name;
    Formation formation = Formation::FourFourTwo;
    float rating = 50.f;
    std::shared_ptr<Badge> badge;
    std::shared_ptr<Team> rival;
    PF_RECORD(Team, name, formation, rating, PF_SKIP(badge), rival)
};

struct Match {
    std::shared_ptr<Team> home;
    std::shared_ptr<Team> away;
    // Empty is written as null and stays distinct from a score of 0.
    std::optional<std::int32_t> homeGoals;
    PF_RECORD(Match, home, away, homeGoals)
};

struct Round {
    std::int32_t number = 0;
    // Matches are held by pointer and so can be the target of a $ref, while the rounds in League
    // are held by value and cannot.
    std::vector<std::shared_ptr<Match>> matches;
    PF_RECORD(Round, number, matches)
};

// Since teams comes before rounds in the record, each team is written in full in the teams list
// and the matches only refer back to it.
struct League {
    std::string name;
    std::vector<std::shared_ptr<Team>> teams;
    std::vector<Round> rounds;
    std::shared_ptr<Team> champion;
    PF_RECORD(League, name, teams, rounds, champion)
};

// Every team meets every other once per round-robin, each match pointing into `teams`.
League makeLeague(int teamCount, int roundCount) {
    League l;
    l.name = "Coast League";
    for (int t = 0; t < teamCount; ++t) {
        auto team = std::make_shared<Team>();
        team->name = "Team " + std::to_string(t);
        team->formation = static_cast<Formation>(t % 3);
        // Steps of one half are exact in binary, so ratings can be compared for equality: team 3
        // gets 40 + 1.5 = 41.5.
        team->rating = 40.f + 0.5f * t;
        l.teams.push_back(team);
    }
    for (int r = 0; r < roundCount; ++r) {
        Round round;
        round.number = r + 1;
        for (int m = 0; m < teamCount / 2; ++m) {
            auto match = std::make_shared<Match>();
            // Home counts up from r and away counts down from r - 1, wrapping round the list. With
            // 6 teams and r = 1 the pairs are 1-0, 2-5 and 3-4, so for an even team count each
            // team plays once a round.
            match->home = l.teams[(r + m) % teamCount];
            match->away = l.teams[(r + teamCount - 1 - m) % teamCount];
            // Rounds with odd r leave the goals empty, so a round trip covers both a number and
            // null.
            if (r % 2 == 0) match->homeGoals = m;
            round.matches.push_back(match);
        }
        l.rounds.push_back(std::move(round));
    }
    return l;
}

}  // namespace league

namespace kit {

struct Player {
    std::string name;
    std::int32_t number = 0;
    PF_RECORD(Player, name, number)
};

// One member of every other storable kind.
struct Everything {
    bool captain = false;
    std::int64_t seed = 0;
    std::uint8_t shirt = 0;
    float speed = 0.f;
    float whole = 0.f;
    float unknown = 0.f;
    double prize = 0.0;
    std::vector<bool> flags;
    std::vector<std::uint8_t> crest;
    std::optional<std::string> nickname;
    // Starts with a value so that reading null has to clear it; a reader that merely skipped null
    // would leave 7 behind.
    std::optional<std::int32_t> missing = 7;
    std::map<std::string, std::int32_t> points;
    std::vector<Player> squad;
    Player coach;
    pf::Vector3 kickOff;
    std::shared_ptr<Player> star;
    std::shared_ptr<Player> sameStar;
    PF_RECORD(Everything, captain, seed, shirt, speed, whole, unknown, prize, flags, crest, nickname, missing,
              points, squad, coach, kickOff, star, sameStar)
};

}  // namespace kit

namespace {

TEST(JsonRefsTest, WriterNumbersRecordsInWritingOrderAndRefersBackToSharedOnes) {
    league::League l = league::makeLeague(2, 1);
    // Copying the match makes a new record that points to the same two teams, so it gets its own
    // $id but refers to the teams already written.
    l.rounds[0].matches.push_back(std::make_shared<league::Match>(*l.rounds[0].matches[0]));
    std::swap(l.rounds[0].matches[1]->home, l.rounds[0].matches[1]->away);
    // A badge that is set must still come out as null, which shows that the member is skipped and
    // not just empty.
    l.teams[1]->badge = std::make_shared<league::Badge>();

    // Ids are handed out as each record is first reached: the league is 1, its teams 2 and 3, the
    // round 4 and its matches 5 and 6.
    EXPECT_EQ(json::writeIndentedWithRefs(l), R"({
  "$id": "1",
  "name": "Coast League",
  "teams": [
    {
      "$id": "2",
      "name": "Team 0",
      "formation": 0,
      "rating": 40.0,
      "badge": null,
      "rival": null
    },
    {
      "$id": "3",
      "name": "Team 1",
      "formation": 1,
      "rating": 40.5,
      "badge": null,
      "rival": null
    }
  ],
  "rounds": [
    {
      "$id": "4",
      "number": 1,
      "matches": [
        {
          "$id": "5",
          "home": {
            "$ref": "2"
          },
          "away": {
            "$ref": "3"
          },
          "homeGoals": 0
        },
        {
          "$id": "6",
          "home": {
            "$ref": "3"
          },
          "away": {
            "$ref": "2"
          },
          "homeGoals": 0
        }
      ]
    }
  ],
  "champion": null
})");
}

TEST(JsonRefsTest, LeagueRoundTripKeepsSharedTeamsShared) {
    const league::League original = league::makeLeague(6, 5);
    const std::string text = json::writeIndentedWithRefs(original);
    const auto back = json::readWithRefs<league::League>(text);

    ASSERT_EQ(back.teams.size(), 6u);
    ASSERT_EQ(back.rounds.size(), 5u);
    for (size_t r = 0; r < back.rounds.size(); ++r) {
        ASSERT_EQ(back.rounds[r].matches.size(), 3u);
        for (size_t m = 0; m < 3; ++m) {
            const auto& was = *original.rounds[r].matches[m];
            const auto& now = *back.rounds[r].matches[m];
            // Compares pointers, not contents. A team that was only an equal copy would not be
            // found and would give the list's size, 6, instead of an index from 0 to 5.
            auto indexOf = [](const auto& teams, const auto& team) {
                return std::find(teams.begin(), teams.end(), team) - teams.begin();
            };
            // The very objects in the teams list, not copies.
            EXPECT_EQ(indexOf(back.teams, now.home), indexOf(original.teams, was.home));
            EXPECT_EQ(indexOf(back.teams, now.away), indexOf(original.teams, was.away));
            EXPECT_EQ(now.homeGoals, was.homeGoals);
        }
    }
    EXPECT_EQ(back.teams[3]->rating, 41.5f);
    EXPECT_EQ(back.teams[2]->formation, league::Formation::ThreeFiveTwo);
    EXPECT_EQ(back.champion, nullptr);
    // Writing the result again gives the same text only if sharing, member values and numbering
    // all came through unchanged.
    EXPECT_EQ(json::writeIndentedWithRefs(back), text);
}

TEST(JsonRefsTest, CyclesSurviveWithReferencesAndAreRefusedWithout) {
    league::League l = league::makeLeague(2, 0);
    l.teams[0]->rival = l.teams[1];
    l.teams[1]->rival = l.teams[0];
    l.champion = l.teams[1];

    auto back = json::readWithRefs<league::League>(json::writeIndentedWithRefs(l));
    EXPECT_EQ(back.teams[0]->rival, back.teams[1]);
    EXPECT_EQ(back.teams[1]->rival, back.teams[0]);
    EXPECT_EQ(back.champion, back.teams[1]);
    // Without references the two rivals would contain each other endlessly, so the writer has to
    // notice the cycle and stop.
    EXPECT_THROW(json::writeCompact(l), json::FormatError);

    // The rivals own each other through shared_ptr, so neither count would reach zero by itself.
    // Breaking the links in both leagues lets the teams be freed.
    for (auto* t : {&l.teams, &back.teams})
        for (auto& team : *t) team->rival.reset();
}

TEST(JsonRefsTest, ReaderTakesMembersInAnyOrderIgnoresUnknownOnesAndKeepsDefaults) {
    // The first match names its home team in full; the teams list only refers back to it.
    const auto l = json::readWithRefs<league::League>(R"({
      "rounds": [{"matches": [
        {"away": {"$ref": "7"}, "home": {"$id": "8", "name": "Harbour", "badge": {"px": 1}}},
        {"home": {"$ref": 8}, "extra": [1, 2, 3]}
      ]}],
      "teams": [{"$ref": "8"}, {"$id": "7", "name": "Rovers", "formation": 2, "colour": "red"}],
      "$id": "1",
      "season": 1987
    })");
    // Team 7 is referred to before the text defines it, so the reader has to fill in such pointers
    // once the target is known. A numeric $ref of 8 also matches the $id "8".
    ASSERT_EQ(l.teams.size(), 2u);
    EXPECT_EQ(l.teams[0]->name, "Harbour");
    EXPECT_EQ(l.teams[0]->rating, 50.f);
    EXPECT_EQ(l.teams[0]->badge, nullptr);
    EXPECT_EQ(l.teams[1]->formation, league::Formation::ThreeFiveTwo);
    ASSERT_EQ(l.rounds.at(0).matches.size(), 2u);
    EXPECT_EQ(l.rounds[0].matches[0]->home, l.teams[0]);
    EXPECT_EQ(l.rounds[0].matches[0]->away, l.teams[1]);
    EXPECT_EQ(l.rounds[0].matches[1]->home, l.teams[0]);
    EXPECT_EQ(l.rounds[0].matches[1]->away, nullptr);
    // Neither the round's number nor the league's name is in the text, so both keep the values
    // their types start with.
    EXPECT_EQ(l.rounds[0].number, 0);
    EXPECT_EQ(l.name, "");
}

TEST(JsonRefsTest, BadDocumentsThrowFormatErrorSayingWhere) {
    struct Case {
        const char* text;
        const char* message;  // part of what() that must be there
    };
    // Messages begin with the path to the faulty value. Among the cases, 3000000000 is above the
    // int32 limit of 2147483647, and a Round held by value has no pointer that a $ref could fill.
    // The null text marks the deeply nested document, which is built separately.
    const Case cases[] = {
        {R"({"teams": [{"$ref": "9"}]})", R"(teams[0]: $ref "9" does not match any $id)"},
        {R"({"teams": [{"$id": "2"}], "rounds": [{"matches": [{"$ref": "2"}]}]})",
         R"(rounds[0].matches[0]: $ref "2" is a Team, where a Match belongs)"},
        {R"({"teams": [{"$id": "2"}, {"$id": "2"}]})", R"($id "2" appears twice)"},
        {R"({"rounds": [{"$ref": "1"}], "$id": "1"})", "rounds[0]: a $ref cannot stand for a Round held by value"},
        {R"({"name": 5})", "name: expected a string, found number 5"},
        {R"({"rounds": [{"number": 3000000000}]})", "rounds[0].number: number 3000000000 does not fit"},
        {R"({"rounds": [{"number": 2.5}]})", "rounds[0].number: expected a whole number"},
        {R"({"teams": [{"rating": "high"}]})", "teams[0].rating: expected a number, found string"},
        {R"({"teams": {"a": 1}})", "teams: expected an array, found object"},
        {R"({"teams": [5]})", "teams[0]: expected a Team object, found number 5"},
        {R"({"teams": [{"$ref": true}]})", "teams[0]: $ref must be a string"},
        {R"([1, 2])", "top level: expected a League object, found array"},
        {R"({"name": "cut short)", "not valid JSON"},
        {"", "not valid JSON"},
        {nullptr, "nested deeper than"},
    };
    // Far deeper than any file the game writes; recursive readers would run out of stack.
    const std::string deep = R"({"teams": )" + std::string(100000, '[') + std::string(100000, ']') + "}";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "100,000 deep");
        try {
            // The conditional yields a std::string either way, so the null text is never turned
            // into a string.
            json::readWithRefs<league::League>(c.text ? c.text : deep);
            ADD_FAILURE() << "no error";
        } catch (const json::FormatError& e) {
            // Only part of the message is compared, so wording after it may change without
            // breaking the test.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST(JsonRefsTest, CompactWriterHasByteOrderMarkNoIdsAndBase64Bytes) {
    kit::Everything e;
    e.captain = true;
    e.seed = -9007199254740993;  // beyond double precision
    e.shirt = 255;
    // Must be written as 0.1, the short form that reads back to the same float, and not with the
    // extra digits it shows when widened to double.
    e.speed = 0.1f;
    // A whole float keeps its decimal part in the output, 3.0, while integers are written without
    // one.
    e.whole = 3.f;
    // JSON has no NaN, so it is written as null, and null read into a float gives NaN again.
    e.unknown = NAN;
    e.prize = 0.5;
    e.flags = {true, false, true};
    // The first three bytes fill the group AAEC; the two left over give //4 and one = of padding.
    e.crest = {0x00, 0x01, 0x02, 0xff, 0xfe};
    e.nickname = "Flick";
    e.missing.reset();
    e.points = {{"Harbour", 3}, {"Rovers", 1}};
    e.squad = {{"Ana", 9}, {"Bo", 1}};
    e.coach = {"Zoë", 0};
    e.kickOff = {0.5f, -2.f, 0.f};
    e.star = std::make_shared<kit::Player>(kit::Player{"Cy", 10});
    e.sameStar = e.star;

    const std::string text = json::writeCompact(e);
    EXPECT_EQ(text,
              "\xEF\xBB\xBF"
              R"({"captain":true,"seed":-9007199254740993,"shirt":255,"speed":0.1,"whole":3.0,"unknown":null,)"
              R"("prize":0.5,"flags":[true,false,true],"crest":"AAEC//4=","nickname":"Flick","missing":null,)"
              R"("points":{"Harbour":3,"Rovers":1},"squad":[{"name":"Ana","number":9},{"name":"Bo","number":1}],)"
              R"("coach":{"name":"Zoë","number":0},"kickOff":{"x":0.5,"y":-2.0,"z":0.0},)"
              R"("star":{"name":"Cy","number":10},"sameStar":{"name":"Cy","number":10}})");

    // The byte order mark takes three bytes, so the second input is the same document without it,
    // and the reader has to accept both.
    for (const std::string& input : {text, text.substr(3)}) {
        const auto back = json::readCompact<kit::Everything>(input);
        EXPECT_EQ(back.seed, e.seed);
        // Exact equality is intended here: the shortened text must parse back to the very same
        // float.
        EXPECT_EQ(back.speed, 0.1f);
        EXPECT_TRUE(std::isnan(back.unknown));
        EXPECT_EQ(back.flags, e.flags);
        EXPECT_EQ(back.crest, e.crest);
        EXPECT_EQ(back.nickname, "Flick");
        EXPECT_EQ(back.missing, std::nullopt);
        EXPECT_EQ(back.points, e.points);
        ASSERT_EQ(back.squad.size(), 2u);
        EXPECT_EQ(back.squad[1].name, "Bo");
        EXPECT_EQ(back.coach.name, "Zoë");
        EXPECT_EQ(back.kickOff, e.kickOff);
        ASSERT_TRUE(back.star && back.sameStar);
        EXPECT_EQ(back.sameStar->number, 10);
        EXPECT_NE(back.star, back.sameStar);  // no references in this format
    }
    // The reference format's reader takes the mark as well.
    EXPECT_EQ(json::readWithRefs<kit::Everything>(text).crest, e.crest);
}

TEST(JsonRefsTest, ByteArraysRoundTripAndBadBase64IsRefused) {
    // The lengths cover each remainder modulo 3, and so each amount of base64 padding: 3 bytes
    // need none, 2 need one = and 1 or 1000 need two.
    for (size_t n : {0u, 1u, 2u, 3u, 4u, 1000u}) {
        kit::Everything e;
        // The cast keeps the low eight bits, so i = 7 gives 259 - 256 = 3. As 37 is odd, the
        // longest run goes through all 256 byte values.
        for (size_t i = 0; i < n; ++i) e.crest.push_back(static_cast<std::uint8_t>(i * 37));
        EXPECT_EQ(json::readCompact<kit::Everything>(json::writeCompact(e)).crest, e.crest) << n;
        EXPECT_EQ(json::readWithRefs<kit::Everything>(json::writeIndentedWithRefs(e)).crest, e.crest) << n;
    }
    // These break the encoding in different ways: a length that is no multiple of four, data after
    // padding, too much padding, and characters outside the alphabet, including a space.
    for (const char* bad : {"AAE", "AA=C", "A===", "AAEC !!!", "AA EC==="}) {
        SCOPED_TRACE(bad);
        std::string text = std::string(R"({"crest": ")") + bad + R"("})";
        EXPECT_THROW(json::readCompact<kit::Everything>(text), json::FormatError);
    }
}

TEST(JsonRefsTest, RecordFilesAreSavedAtomicallyAndReportTheirPathWhenDamaged) {
    std::string pattern = (fs::temp_directory_path() / "pf-json-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path dir = pattern;
    const std::string path = (dir / "league.json").string();

    // A file that does not exist is an ordinary result, nullopt, while one that exists but is
    // damaged throws.
    EXPECT_EQ(json::loadRecordFile<league::League>(path), std::nullopt);
    std::string error;
    ASSERT_TRUE(json::saveRecordFile(path, league::makeLeague(4, 3), &error)) << error;
    auto back = json::loadRecordFile<league::League>(path);
    ASSERT_TRUE(back);
    // Round index 2 and match index 1 give home team (2 + 1) % 4 = 3, and the loaded match must
    // point to that very entry in the teams list.
    EXPECT_EQ(back->rounds[2].matches[1]->home, back->teams[(2 + 1) % 4]);

    std::ofstream(path, std::ios::trunc) << R"({"teams": [{"$ref": "5"}]})";
    try {
        json::loadRecordFile<league::League>(path);
        ADD_FAILURE() << "no error";
    } catch (const json::FormatError& e) {
        // The file's path is put in front of the reader's own message, so the error says both
        // which file and which place in it.
        EXPECT_EQ(std::string(e.what()), path + R"(: teams[0]: $ref "5" does not match any $id)");
    }
    // Failing to save is reported through the return value and the error text, not by an
    // exception.
    EXPECT_FALSE(json::saveRecordFile((dir / "missing" / "x.json").string(), league::League{}, &error));
    EXPECT_FALSE(error.empty());
    fs::remove_all(dir);
}

}  // namespace

/*
 * Plays league seasons and cups through their slot files on disk and checks both directions: the
 * text a save produces and the objects a read rebuilds from it. Saved text is parsed with an
 * order-keeping JSON type so that the member order can be compared too. Reading must restore
 * shared teams as shared objects, because a result recorded on a fixture has to reach the same
 * entry in the table. Slots are then overwritten with broken or inconsistent content to check what
 * reading does with them: some are set aside under another name, one is corrected.
 */
#include "competitions_fixture.h"

#include <nlohmann/json.hpp>

namespace {

using Ordered = nlohmann::ordered_json;

// Gives member names in the order they stand in the text. This works only because ordered_json
// keeps insertion order; plain nlohmann::json sorts its keys, and the layout checks would then
// compare alphabetical lists.
std::vector<std::string> keys(const Ordered& object) {
    std::vector<std::string> out;
    for (auto it = object.begin(); it != object.end(); ++it) out.push_back(it.key());
    return out;
}

// Compares pointers, not team ids, so a separate copy of the same team does not count as held.
bool holds(const std::vector<std::shared_ptr<Team>>& teams, const std::shared_ptr<Team>& t) {
    return std::find(teams.begin(), teams.end(), t) != teams.end();
}

// rfind with position 0 can match only at the start of the name, so this finds names such as
// "league-0.json.bad-" plus a suffix, and not the slot file itself. Directory order is
// unspecified, so callers should rely on the order only when a single entry is expected.
std::vector<std::filesystem::path> setAside(const std::filesystem::path& folder, const std::string& name) {
    std::vector<std::filesystem::path> out;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        if (e.path().filename().string().rfind(name + ".bad-", 0) == 0) out.push_back(e.path());
    return out;
}

}  // namespace

TEST_F(CompetitionTest, LeagueFileKeepsItsLayoutAndReadsBackWithSharedTeams) {
    catalogue(teamRows(11, 4, "FOUR"), leagueRow(7, "FOUR"));
    auto& c = DataImportManager::Instance();
    auto l = League::Create(c.getLeagueById(7), c.getTeamById(12), 7, 12, 1);
    l->onPlayerMatchOver(2, 1);
    const std::string text = readText(dataFile("league-1.json"));
    auto doc = Ordered::parse(text);
    EXPECT_EQ(keys(doc), (std::vector<std::string>{"$id", "league", "playerTeamObject", "Rounds", "teams", "currentRound",
                                                   "leagueId", "stored", "playerId", "index"}));
    // Ids are numbered as objects are first written: the document itself is 1 and the league
    // record, its first member object, is 2.
    EXPECT_EQ(doc["$id"], "1");
    EXPECT_EQ(doc["league"]["$id"], "2");
    EXPECT_TRUE(doc["league"]["leagueTexture"].is_null());
    EXPECT_EQ(doc["playerTeamObject"]["teamId"], 12);
    // Round one pairs 11 with 14 first. Team 12 has already been written under playerTeamObject,
    // so this match is where team 11 first appears, with its full set of members rather than a
    // reference.
    const auto& match = doc["Rounds"][0]["roundMatches"][0];
    EXPECT_EQ(keys(match), (std::vector<std::string>{"$id", "teamA", "teamB", "scoreA", "scoreB", "teamAUID", "teamBUID",
                                                     "finished"}));
    EXPECT_EQ(keys(match["teamA"]), (std::vector<std::string>{"$id", "playerTeam", "played", "win", "lost", "draw",
                                                              "goalScored", "goalCon", "teamId", "uuid"}));
    EXPECT_TRUE(match["teamA"]["uuid"].is_null());
    // Every team is written in full inside the rounds, so the list holds references only.
    for (const auto& t : doc["teams"]) EXPECT_EQ(keys(t), (std::vector<std::string>{"$ref"}));
    EXPECT_EQ(doc["currentRound"], 1);

    auto read = League::getSavedLeague(1);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(League::getInstance(), l);  // reading a slot leaves the current league alone
    for (const auto& r : read->Rounds)
        for (const auto& m : r.roundMatches) EXPECT_TRUE(holds(read->teams, m->teamA) && holds(read->teams, m->teamB));
    // Identical text after a read and a second write covers every stored value as well as the id
    // numbering.
    EXPECT_EQ(pf::json::writeIndentedWithRefs(*read), text);
    EXPECT_NE(read->league, l->league);  // a private copy of the record
    // One match came from the file and one is played here, so a count of 2 shows that the player's
    // entry is the same object the fixtures update.
    read->playRound(1, 0);
    EXPECT_EQ(read->getPlayerTeamObj()->played, 2);

    // A file copied into another slot saves back into the slot it was read from.
    std::filesystem::copy_file(dataFile("league-1.json"), dataFile("league-3.json"));
    // The copied text still says index 1; the slot number passed to LoadData wins. Unlike
    // getSavedLeague, LoadData also makes the season it read the current one.
    EXPECT_EQ(League::LoadData(3)->index, 3);
    EXPECT_EQ(League::getInstance()->index, 3);
}

TEST_F(CompetitionTest, CupFileReadsBackWithFixturesAndGroupsSharingTeams) {
    auto& c = builtInCatalogue();
    auto cup = Cup::Create(c.getCupById(1), c.teams.front()->teamId, 5, true);
    ASSERT_NE(cup, nullptr);
    // Groups of four need three rounds, and this cup plays return legs, hence six. The two results
    // below leave the cup in the middle of its group stage, where a level score is accepted.
    ASSERT_EQ(cup->nbOfRoundGroup, 6);
    cup->onPlayerMatchOver(1, 0);
    cup->onPlayerMatchOver(0, 0);
    const std::string text = readText(dataFile("cup-5.json"));
    auto doc = Ordered::parse(text);
    EXPECT_EQ(keys(doc), (std::vector<std::string>{"$id", "cup", "rounds", "teams", "currentRound", "cupId", "playerId",
                                                   "cupFinished", "totalRounds", "nbOfRoundGroup", "playerMatchCount",
                                                   "groups", "hasGroups", "cupSize", "index"}));
    EXPECT_TRUE(doc["cup"]["cupTexture"].is_null());
    // 32 teams in groups of four make 8 groups. Groups come after the rounds and the team list, so
    // their entries are references.
    EXPECT_EQ(doc["groups"].size(), 8u);
    EXPECT_EQ(keys(doc["groups"][0][0]), (std::vector<std::string>{"$ref"}));

    auto read = Cup::getSavedCup(5);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(pf::json::writeIndentedWithRefs(*read), text);
    for (const auto& g : read->groups)
        for (const auto& t : g) EXPECT_TRUE(holds(read->teams, t));
    for (const auto& r : read->rounds)
        for (const auto& m : r.roundMatches) EXPECT_TRUE(holds(read->teams, m->teamA) && holds(read->teams, m->teamB));
    // The read cup goes on playing like the one that wrote it.
    read->recordPlayerMatch(2, 0);
    cup->recordPlayerMatch(2, 0);
    // Two matches from the file plus the one just recorded.
    EXPECT_EQ(read->getPlayerTeam()->played, 3);
    EXPECT_EQ(read->currentRound, cup->currentRound);
}

TEST_F(CompetitionTest, DamagedSlotFilesReadAsEmptyAndAreSetAside) {
    catalogue(teamRows(11, 4, "FOUR"), leagueRow(7, "FOUR"));
    auto& c = DataImportManager::Instance();
    League::Create(c.getLeagueById(7), c.getTeamById(11), 7, 11, 4);
    // The later Create makes slot 1 the current league; slot 4, though created first, must still
    // come second when the slots are listed.
    auto current = League::Create(c.getLeagueById(7), c.getTeamById(12), 7, 12, 1);
    auto good = Ordered::parse(readText(dataFile("league-1.json")));
    auto withoutTeam = good;
    // The JSON stays well formed here; only the content is unusable, a fixture lacking one of its
    // teams.
    withoutTeam["Rounds"][1]["roundMatches"][0]["teamA"] = nullptr;
    auto pastTheEnd = good;
    // Four teams play three rounds, so 3 is the highest valid value, meaning a finished season.
    pastTheEnd["currentRound"] = 9;
    struct Case {
        int slot;
        std::string text;
    } cases[] = {
        {0, "{\"$id\": \"1\", \"league\": "},  // cut off mid-write by another program
        {2, "{\"Rounds\": 5}"},
        {3, withoutTeam.dump(2)},
        {5, pastTheEnd.dump(2)},
    };
    for (const auto& k : cases) write(dataFile("league-" + std::to_string(k.slot) + ".json"), k.text);

    auto all = League::loadAllLeagues();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0]->index, 1);
    EXPECT_EQ(all[1]->index, 4);
    for (const auto& k : cases) {
        std::string name = "league-" + std::to_string(k.slot) + ".json";
        EXPECT_EQ(errorsContaining("League slot " + std::to_string(k.slot) + " cannot be read"), 1) << name;
        // With the slot's own name gone, the next read finds an empty slot instead of the same
        // damage.
        EXPECT_FALSE(std::filesystem::exists(dataFile(name))) << name;
        auto aside = setAside(dir_ / "data", name);
        ASSERT_EQ(aside.size(), 1u) << name;
        EXPECT_EQ(readText(aside[0]), k.text);  // kept as it was, for whoever wants to look
    }
    // The slot is empty now; loading it keeps the current league.
    EXPECT_EQ(League::LoadData(0), nullptr);
    EXPECT_EQ(League::getInstance(), current);
}

TEST_F(CompetitionTest, CupFileWithAWrongSizeReadsBackWithItsTeamCount) {
    auto& c = builtInCatalogue();
    auto cup = Cup::Create(c.getCupById(1), c.teams.front()->teamId, 0, true);
    ASSERT_NE(cup, nullptr);
    auto doc = Ordered::parse(readText(dataFile("cup-0.json")));
    // The file now claims 16 places while still listing 32 teams. This slot is repaired from the
    // team list and stays in use, unlike the slot holding "[]", which is valid JSON but not an
    // object.
    doc["cupSize"] = 16;
    write(dataFile("cup-0.json"), doc.dump(2));
    write(dataFile("cup-2.json"), "[]");
    auto all = Cup::loadAllCups();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0]->cupSize, 32);
    EXPECT_EQ(errorsContaining("Cup slot 2 cannot be read"), 1);
    // -1 stands for the slot of the current cup, here 0 from Create. Deleting it removes the file,
    // the started key and the instance together.
    Cup::deleteInstance(-1);
    EXPECT_FALSE(std::filesystem::exists(dataFile("cup-0.json")));
    EXPECT_FALSE(pf::PlayerPrefs::HasKey("cup-started"));
    EXPECT_EQ(Cup::getInstance(), nullptr);
}

// The player's store against real files in a temporary data folder and a small catalogue.
#include <nlohmann/json.hpp>

#include "catalogue_fixture.h"
#include "platform/files/data_folder.h"

namespace {

// Binary mode keeps the byte-order mark and line ends as they are on disk. A file that cannot be
// opened reads as an empty string.
std::string readAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Runs the real service and its store on a private home folder. A test first calls restart(),
// since service_ is null until then; a file to be loaded must be written before that call.
class StoreTest : public CatalogueTest {
protected:
    // The data folder has to exist and be set before restart(), because the store reads its file
    // from there. The tables give teams 1 to 3, league 6 and cup 7 with size 16.
    void SetUp() override {
        CatalogueTest::SetUp();
        home_ = dir_ / "home";
        std::filesystem::create_directories(home_);
        pf::files::setDataFolder(home_.string());
        tables(teamRows(1, 3, "ESP"), "6,Liga,l6,,,ESP,,,ES\n", "7,Trophy,a,s,f,p,i,CCT,16,true\n");
    }
    // The data folder is a process-wide setting, so it is cleared here to keep later tests from
    // using this one's folder.
    void TearDown() override {
        pf::files::setDataFolder("");
        CatalogueTest::TearDown();
    }
    // A fresh run: the service imports and loads the store from the file.
    DataImportManager& restart() {
        // The old engine goes first, so only the file on disk carries state into the new run.
        // References taken from tracker() before this belong to the old service and must be
        // fetched again.
        pf::Engine::get().reset();
        pf::Engine::ConstructionScope scope;
        auto& go = pf::GameObject::Create("DataImportManager");
        service_ = &go.AddComponent<DataImportManager>();
        return *service_;
    }
    TeamChangesTracker& tracker() { return service_->getTeamChangesTracker(); }
    std::filesystem::path file() const { return home_ / "teameditor.json"; }
    // Parses what was last written, keeping the members in file order so that tests can compare
    // it. The three bytes of the mark are cut off first because they are not part of the JSON. The
    // file must exist: substr throws on a text shorter than three bytes.
    nlohmann::ordered_json document() const {
        std::string text = readAll(file());
        EXPECT_EQ(text.rfind("\xEF\xBB\xBF", 0), 0u) << "byte-order mark";
        return nlohmann::ordered_json::parse(text.substr(3));
    }

    std::filesystem::path home_;
    DataImportManager* service_ = nullptr;
};

// The order matters: it is compared with the order of the members in the file. A new list needs
// its place here and a higher count in the loop that checks them.
const char* const kListNames[] = {"NameChanges",      "LogoChanges",         "createdTeams",
                                  "leagueNameChanges", "leagueLogoChanges",  "createdLeagues",
                                  "leagueCupChanges", "createdCups",         "cupNameChanges",
                                  "cupLogoChanges",   "cupLeagueChanges",    "cupDefaultTeamsChanges",
                                  "cupSizeChanges",   "cupGroupChanges"};

TEST_F(StoreTest, ChangesKeepOneRecordPerIdAtTheEndAndDefaultsAnswerWithoutOne) {
    restart();
    auto& s = tracker();
    s.AddNameChange(1, "First");
    s.AddNameChange(2, "Other");
    s.AddNameChange(1, "Last");
    // The second change for team 1 replaces its first record and goes to the end, so the list runs
    // 2, 1.
    ASSERT_EQ(s.NameChanges.size(), 2u);
    EXPECT_EQ(s.NameChanges.back().TeamId, 1);
    EXPECT_EQ(s.getNewName(1), "Last");
    EXPECT_EQ(s.NameChanges.back().NewLogo, std::nullopt);
    s.AddCupSizeChange(7, 8);
    s.AddCupSizeChange(7, 16);
    EXPECT_EQ(s.cupSizeChanges.size(), 1u);
    EXPECT_EQ(s.getNewCupSize(7), 16);

    EXPECT_FALSE(s.cupHasSizeChange(99));
    // Cup 99 is in no list, so these are the answers for an id without a change: size 32, groups
    // on, no name.
    EXPECT_EQ(s.getNewCupSize(99), 32);
    EXPECT_TRUE(s.getNewCupGroups(99));
    EXPECT_EQ(s.getNewCupName(99), std::nullopt);
    // The catalogue answers with the change at once.
    EXPECT_EQ(service_->getTeamById(1)->getName(false), "Last");
}

TEST_F(StoreTest, FileHasTheMembersInOrderBase64LogosAndEveryFieldOfCreatedRecords) {
    restart();
    auto& s = tracker();
    // Four bytes show the padding: 1, 2, 3 encode as AQID, and the single 4 left over as BA==.
    s.AddLogoChange(2, {1, 2, 3, 4});
    s.AddCupLeagueChange(7, {6});
    auto cup = s.createCup();
    ASSERT_TRUE(cup);
    auto doc = document();
    std::vector<std::string> keys;
    for (auto& [k, v] : doc.items()) keys.push_back(k);
    // More members may follow the fourteen lists, so only the first fourteen keys are compared.
    ASSERT_GE(keys.size(), 14u);
    for (size_t i = 0; i < 14; ++i) EXPECT_EQ(keys[i], kListNames[i]);
    EXPECT_EQ(doc["LogoChanges"][0].dump(), R"({"TeamId":2,"NewName":null,"NewLogo":"AQIDBA=="})");
    EXPECT_EQ(doc["cupLeagueChanges"][0].dump(), R"({"cupId":7,"leagues":[6]})");
    // Comparing the whole dump fixes the field order as well as the values, and shows that unset
    // fields are written as null, not left out.
    EXPECT_EQ(doc["createdCups"][0].dump(),
              R"({"cupName":null,"cupId":100001,"arabicName":null,"frenchName":null,"spanishName":null,)"
              R"("portugueseName":null,"iconName":"cup","shortName":null,"size":32,"groupTwoRounds":false,)"
              R"("groups":true,"cupTexture":null})");
    EXPECT_EQ(readAll(file()).find('\n'), std::string::npos) << "compact";
}

TEST_F(StoreTest, ReadsAFileWithoutByteOrderMarkThroughConstructorDefaults) {
    // The temporary stream closes at the end of this statement, so the text is on disk before
    // restart() reads it. Unknown members and fields must not stop the load.
    std::ofstream(file(), std::ios::binary)
        << R"({"NameChanges":[{"TeamId":3,"NewName":"Renamed","NewLogo":null,"extra":1}],)"
           R"("createdCups":[{"cupId":100004,"cupName":"Mine"}],"unknownList":[]})";
    restart();
    auto& s = tracker();
    EXPECT_EQ(s.getNewName(3), "Renamed");
    ASSERT_EQ(s.createdCups.size(), 1u);
    // The file gives this cup only an id and a name, so the rest comes from the constructor. There
    // groupTwoRounds is true, while a cup from createCup() has it false.
    EXPECT_EQ(s.createdCups[0]->size, 32);
    EXPECT_TRUE(s.createdCups[0]->groupTwoRounds);
    EXPECT_TRUE(s.createdCups[0]->groups);
    EXPECT_EQ(service_->getCupById(100004), s.createdCups[0]) << "the same object in the catalogue";
    // Without the id member the created records still keep new ids above theirs.
    auto next = s.createCup();
    ASSERT_TRUE(next);
    // The highest id loaded is 100004, so the next one is 100005.
    EXPECT_EQ(next->cupId, 100005);
}

TEST_F(StoreTest, CreatedItemsSurviveARestartAndDeletedIdsAreNeverHandedOutAgain) {
    restart();
    auto league = tracker().CreateLeague();
    ASSERT_TRUE(league);
    EXPECT_EQ(league->leagueId, 100001);
    EXPECT_EQ(league->shortName, "CUSTOM_100001");
    // Teams and leagues count their ids separately: a is 100001 like the league, and b is 100002.
    auto a = tracker().CreateTeam({"CUSTOM_100001"});
    auto b = tracker().CreateTeam({"CUSTOM_100001"});
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->name, "_New Team");
    EXPECT_EQ(a->strength, 65) << "an empty league";
    tracker().AddNameChange(b->teamId, "Kept");
    // Deleting the lower id leaves one live team with id 100002, so an id taken from the number of
    // teams would collide with b.
    tracker().deleteTeam(a->teamId);

    restart();
    EXPECT_EQ(service_->getTeamById(b->teamId)->getName(false), "Kept");
    EXPECT_EQ(service_->getTeamsForLeague(100001).size(), 1u);
    auto c = tracker().CreateTeam({"CUSTOM_100001"});
    ASSERT_TRUE(c);
    EXPECT_EQ(c->teamId, 100003) << "100002 would be the live team b";
    tracker().deleteTeam(c->teamId);
    auto d = tracker().CreateTeam({"CUSTOM_100001"});
    ASSERT_TRUE(d);
    // After c is deleted the highest live id is 100002 again, so 100004 can only come from a
    // remembered last id.
    EXPECT_EQ(d->teamId, 100004) << "a deleted id may still be in a save";

    auto builtIn = tracker().CreateTeam({"ESP"});
    ASSERT_TRUE(builtIn);
    EXPECT_EQ(builtIn->strength, 70) << "the weakest of the league";
    // A refused creation returns null and logs an error instead of throwing, both for an empty
    // list and for an unknown league.
    EXPECT_FALSE(tracker().CreateTeam({}));
    EXPECT_FALSE(tracker().CreateTeam({"NOPE"}));
    EXPECT_EQ(errorsContaining("Cannot create team with no leagues"), 1);
    EXPECT_EQ(errorsContaining("Error creating team: "), 1);
}

TEST_F(StoreTest, DeletingACreatedLeagueRemovesItsTeamsWithAWriteEach) {
    restart();
    auto league = tracker().CreateLeague();
    for (int i = 0; i < 3; ++i) tracker().CreateTeam({*league->shortName});
    tracker().AddLeagueNameChange(league->leagueId, "Mine");
    ASSERT_EQ(service_->getTeamsForLeague(league->leagueId).size(), 3u);
    tracker().AddCupDefaultTeamsChange(7, {tracker().createdTeams[0]->teamId, 1});

    const int before = tracker().writeCount();
    tracker().deleteLeague(league->leagueId);
    // Three teams and the league itself make four writes.
    EXPECT_EQ(tracker().writeCount() - before, 4);
    EXPECT_TRUE(tracker().createdTeams.empty());
    EXPECT_TRUE(tracker().createdLeagues.empty());
    EXPECT_FALSE(tracker().leagueHasNameChange(league->leagueId));
    EXPECT_EQ(service_->teams.size(), 3u);
    // A missing league is answered with a placeholder object, whereas getCupById gives null for a
    // missing cup.
    EXPECT_EQ(service_->getLeagueById(league->leagueId)->leagueId, LeagueObject::kPlaceholderId);
    // Seeded lists keep the id; the cup shows the placeholder there.
    EXPECT_EQ(tracker().getNewCupDefaultTeams(7)->size(), 2u);
    EXPECT_EQ(service_->getCupById(7)->getDefaultTeams()[0]->teamId, TeamObject::kPlaceholderId);
}

TEST_F(StoreTest, ResetAllClearsEveryListAndTheCatalogueCreatedEntries) {
    restart();
    auto& s = tracker();
    auto league = s.CreateLeague();
    s.CreateTeam({*league->shortName});
    auto cup = s.createCup();
    s.AddNameChange(1, "X");
    s.AddCupGroupChange(7, false);
    // Changes are made to both built-in and created items, so the reset has to clear the two kinds
    // together.
    s.AddCupSizeChange(cup->cupId, 8);
    const size_t builtInTeams = 3, builtInLeagues = 1;
    ASSERT_EQ(service_->teams.size(), builtInTeams + 1);

    s.resetAll();
    EXPECT_EQ(service_->teams.size(), builtInTeams);
    EXPECT_EQ(service_->leagues.size(), builtInLeagues);
    EXPECT_FALSE(service_->getCupById(cup->cupId));
    EXPECT_EQ(service_->getTeamById(1)->getName(false), "T1");
    EXPECT_TRUE(service_->getCupById(7)->HasGroups());
    auto doc = document();
    // A cleared list is still written, as an empty array rather than null or a missing member.
    for (const char* name : kListNames) EXPECT_EQ(doc[name], nlohmann::ordered_json::array()) << name;
}

TEST_F(StoreTest, CupResetAndDeleteRemoveItsSettingsAndOnlyCreatedCupsLeave) {
    restart();
    auto& s = tracker();
    auto cup = s.createCup();
    // Both cups get all six kinds of change, so a kind forgotten by ResetCup or DeleteCup shows up
    // below.
    for (int id : {7, cup->cupId}) {
        s.AddCupNameChange(id, "N");
        s.AddCupLogoChange(id, {9});
        s.AddCupLeagueChange(id, {6});
        s.AddCupDefaultTeamsChange(id, {1});
        s.AddCupSizeChange(id, 8);
        s.AddCupGroupChange(id, false);
    }
    s.ResetCup(7);
    EXPECT_FALSE(s.cupHasNameChange(7) || s.cupHasLogoChange(7) || s.cupHasLeagueChange(7) ||
                 s.cupHasDefaultTeamsChange(7) || s.cupHasSizeChange(7) || s.cupHasGroupChange(7));
    // With the stored 8 gone, the size from the table shows again.
    EXPECT_EQ(service_->getCupById(7)->getCupSize(), 16);

    int before = s.writeCount();
    s.DeleteCup(cup->cupId);
    // The cup and its six settings go in a single write, unlike a league, whose teams are each
    // written separately.
    EXPECT_EQ(s.writeCount() - before, 1);
    EXPECT_TRUE(s.createdCups.empty());
    EXPECT_FALSE(service_->getCupById(cup->cupId));
    // Cup 7's size went with ResetCup, so the only record left to remove was the created cup's.
    EXPECT_TRUE(s.cupSizeChanges.empty());
}

TEST_F(StoreTest, UnreadableFileIsMovedAsideAndTheFirstChangeWritesAValidOne) {
    // The mark is valid but the JSON breaks off, so it is the parse that fails, not the opening of
    // the file.
    std::ofstream(file(), std::ios::binary) << "\xEF\xBB\xBF{\"NameChanges\": [ oops";
    restart();
    EXPECT_EQ(errorsContaining("Failed to load team changes from file"), 1);
    EXPECT_FALSE(std::filesystem::exists(file()));
    int aside = 0;
    for (auto& e : std::filesystem::directory_iterator(home_))
        if (e.path().filename().string().rfind("teameditor.json.bad-", 0) == 0) {
            ++aside;
            // The player's data is kept byte for byte under the new name.
            EXPECT_EQ(readAll(e.path()), "\xEF\xBB\xBF{\"NameChanges\": [ oops");
        }
    EXPECT_EQ(aside, 1);
    // A failed load of the store must not take the built-in teams with it.
    EXPECT_EQ(service_->teams.size(), 3u);

    tracker().AddLeagueNameChange(6, "Only");
    auto doc = document();
    // The new file holds only this change; nothing is carried over from the broken one.
    EXPECT_EQ(doc["leagueNameChanges"].size(), 1u);
    EXPECT_EQ(doc["NameChanges"].size(), 0u);
}

TEST_F(StoreTest, FailedWriteThrowsToTheScreenAndKeepsTheChangeInMemory) {
    restart();
    // A folder where the file should be: the rename over it fails.
    std::filesystem::create_directories(file());
    // The change goes into the list before the write, so the error reaches the caller while the
    // new name is already in use.
    EXPECT_THROW(tracker().AddNameChange(2, "Unsaved"), std::runtime_error);
    EXPECT_EQ(tracker().getNewName(2), "Unsaved");
    EXPECT_TRUE(std::filesystem::is_directory(file()));
}

}  // namespace

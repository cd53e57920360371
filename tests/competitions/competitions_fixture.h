/*
 * Gives each league or cup test its own files, random sequence and cup settings. A test first
 * calls builtInCatalogue() or catalogue(), which choose the assets folder and then create the
 * DataImportManager through wake(). Only then can buildLeague() look up its league and team,
 * because it goes through DataImportManager::Instance(). Changes to cups are made by filling the
 * maps of `store`, which wake() hands to the manager, and logged messages are checked through
 * `errors` and `infos`. TearDown drops the League and Cup instances and resets the shared state
 * for the next test.
 */
#pragma once
// A temporary data folder and preference store, and a catalogue built either from the
// shipped tables or from small tables written for the test, with a stand-in store for the
// player's cup settings.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "catalogue/data_import_manager.h"
#include "catalogue/team_changes_tracker.h"
#include "competitions/cup.h"
#include "competitions/league.h"
#include "platform/core/engine.h"
#include "platform/core/random.h"
#include "platform/files/assets.h"
#include "platform/files/data_folder.h"
#include "platform/log/log.h"
#include "platform/prefs/player_prefs.h"
#include "tests/common/log_capture.h"

// Each setting is a map from cup id to value, read by a pair of methods: one asks whether the id
// is present, the other fetches with at(), which throws for a missing id. Callers therefore have
// to ask first. After cupSizes[3] = 16, cupHasSizeChange(3) is true and getNewCupSize(3) returns
// 16.
class CupSettingsStore : public TeamChangesTracker {
public:
    std::map<int, std::vector<std::int32_t>> cupTeams, cupLeagues;
    std::map<int, int> cupSizes;
    std::map<int, bool> cupGroups;

    bool cupHasDefaultTeamsChange(std::int32_t id) const override { return cupTeams.count(id); }
    std::optional<std::vector<std::int32_t>> getNewCupDefaultTeams(std::int32_t id) const override {
        return cupTeams.at(id);
    }
    bool cupHasLeagueChange(std::int32_t id) const override { return cupLeagues.count(id); }
    std::optional<std::vector<std::int32_t>> getNewCupLeagues(std::int32_t id) const override {
        return cupLeagues.at(id);
    }
    bool cupHasSizeChange(std::int32_t id) const override { return cupSizes.count(id); }
    std::int32_t getNewCupSize(std::int32_t id) const override { return cupSizes.at(id); }
    // Presence counts, not the value: cupGroups[3] = false is still a change, one that turns
    // groups off.
    bool cupHasGroupChange(std::int32_t id) const override { return cupGroups.count(id); }
    bool getNewCupGroups(std::int32_t id) const override { return cupGroups.at(id); }
};

class CompetitionTest : public ::testing::Test {
protected:
    void SetUp() override {
        pf::log::setConsoleEnabled(false);
        pf::Engine::get().reset();
        // Saved before a catalogue call replaces it, so TearDown can put it back.
        previousAssets_ = pf::assetsFolder();
        dir_ = std::filesystem::temp_directory_path() /
               ("pf-competitions-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_ / "data");
        std::filesystem::create_directories(dir_ / "assets" / "data");
        pf::files::setDataFolder((dir_ / "data").string());
        pf::PlayerPrefs::ResetForTests((dir_ / "data").string());
        // A fixed seed makes the random draws repeat from run to run.
        pf::Random::Seed(20240611);
        store = std::make_shared<CupSettingsStore>();
    }
    void TearDown() override {
        // These instances are reached statically and would otherwise carry over into the next
        // test.
        League::setInstance(nullptr);
        Cup::setInstance(nullptr);
        pf::Engine::get().reset();
        pf::setAssetsFolder(previousAssets_);
        pf::PlayerPrefs::ResetForTests("");
        pf::files::setDataFolder("");
        std::filesystem::remove_all(dir_);
        pf::log::setConsoleEnabled(true);
    }

    // The shipped tables.
    DataImportManager& builtInCatalogue() {
        pf::setAssetsFolder(PITCHFLICK_SOURCE_ASSETS);
        return wake();
    }
    // Tables of the test's own; rows without their header lines.
    DataImportManager& catalogue(const std::string& teams, const std::string& leagues, const std::string& cups = "") {
        write(dir_ / "assets/data/teams.csv", "teamId,name,teamPrice,strength,teamIcon,arabicName,leaguesShortName\n" + teams);
        write(dir_ / "assets/data/leagues.csv",
              "leagueId,leagueName,leagueIcon,flagIcon,arabicName,shortName,default_teams,cups,iso\n" + leagues);
        // Written even when `cups` is empty, so the table exists with just its header.
        write(dir_ / "assets/data/cups.csv",
              "cupId,cupName,arabicName,spanishName,frenchName,portugueseName,iconName,shortName,size,groupTwoRounds\n" +
                  cups);
        pf::setAssetsFolder((dir_ / "assets").string());
        return wake();
    }
public:
    // n teams with ids from `firstId`, strength 70, all listing `shortNames`.
    static std::string teamRows(int firstId, int n, const std::string& shortNames, int strength = 70) {
        std::string rows;
        // teamRows(10, 3, "A") gives teams 10, 11 and 12.
        for (int i = firstId; i < firstId + n; ++i) rows += teamRow(i, strength, shortNames);
        return rows;
    }
    static std::string teamRow(int id, int strength, const std::string& shortNames) {
        // The fields follow the teams.csv header written in catalogue(), so the two must change
        // together. Id 5 with strength 70 begins "5,T5,100,70".
        return std::to_string(id) + ",T" + std::to_string(id) + ",100," + std::to_string(strength) + ",t,ت," +
               shortNames + "\n";
    }
    static std::string leagueRow(int id, const std::string& shortName, const std::string& cups = "") {
        // Follows the leagues.csv header; flagIcon, default_teams and iso are left empty.
        return std::to_string(id) + ",League " + std::to_string(id) + ",lg,,دوري," + shortName + ",," + cups + ",\n";
    }

protected:
    std::shared_ptr<League> buildLeague(int leagueId, int playerId, int slot = 0) {
        auto& c = DataImportManager::Instance();
        return League::Build(c.getLeagueById(leagueId), c.getTeamById(playerId), leagueId, playerId, slot);
    }
    static std::vector<int> ids(const std::vector<std::shared_ptr<Team>>& teams) {
        std::vector<int> out;
        for (const auto& t : teams) out.push_back(t ? t->teamId : -1);
        // A null team becomes -1 instead of being skipped, so positions in the result match those
        // in `teams`.
        return out;
    }
    static std::string readText(const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static void write(const std::filesystem::path& p, const std::string& text) {
        // The temporary stream closes at the end of the statement, so the text is in the file
        // before the caller goes on.
        std::ofstream(p, std::ios::binary) << text;
    }
    std::filesystem::path dataFile(const std::string& name) const { return dir_ / "data" / name; }
    int errorsContaining(std::string_view fragment) const {
        int n = 0;
        // Adds 1 for each message that contains the fragment, however often it occurs inside that
        // message.
        for (const auto& e : errors) n += e.find(fragment) != std::string::npos;
        return n;
    }

    std::shared_ptr<CupSettingsStore> store;
    // Declared ahead of the two references below, which bind to its lists. It listens from the
    // fixture's construction, so messages logged during SetUp are collected too.
    LogCapture log_;
    std::vector<std::string>& errors = log_.errors;
    std::vector<std::string>& infos = log_.infos;
    std::filesystem::path dir_;

private:
    DataImportManager& wake() {
        // The scope lasts until the function returns, so the tracker is already assigned when it
        // ends.
        pf::Engine::ConstructionScope scope;
        auto& go = pf::GameObject::Create("DataImportManager");
        auto& service = go.AddComponent<DataImportManager>();
        service.teamChangesTracker = store;
        return service;
    }
    std::string previousAssets_;
};

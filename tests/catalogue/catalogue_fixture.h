/*
 * Gives a catalogue test its own assets folder of small tables and images, and a store that
 * answers from maps in memory. A test first writes its tables and images and fills the store, then
 * calls the accessor that wakes the service, since the import reads them at that point. The
 * engine, assets folder, locale and console log are process-wide, so each test starts from a reset
 * engine and puts the rest back when it ends.
 */
#pragma once
// A catalogue built from small tables in a temporary assets folder, with a stand-in store.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

#include "catalogue/data_import_manager.h"
#include "catalogue/team_changes_tracker.h"
#include "platform/core/engine.h"
#include "platform/files/assets.h"
#include "platform/l10n/localization.h"
#include "platform/log/log.h"
#include "platform/render/texture.h"
#include "tests/common/log_capture.h"

// Holds whatever a test puts in it; everything else is "no change".
class FakeStore : public TeamChangesTracker {
public:
    // An entry under an id is the change itself: the yes-or-no queries below count the key, and
    // the getters use at(), which throws std::out_of_range for an id without an entry. Ask the
    // first before calling the second.
    std::map<int, std::string> teamNames, leagueNames, cupNames;
    std::map<int, std::vector<std::uint8_t>> teamLogos;
    std::map<int, std::vector<std::string>> leagueCups;
    std::map<int, std::vector<std::int32_t>> cupLeagues, cupTeams;
    std::map<int, int> cupSizes;
    std::map<int, bool> cupGroups;
    // Makes leagueHasCupChange throw before it looks at its map; the other queries still answer.
    bool failCupLookups = false;

    bool teamHasNameChange(std::int32_t id) const override { return teamNames.count(id); }
    std::optional<std::string> getNewName(std::int32_t id) const override { return teamNames.at(id); }
    bool teamHasLogoChange(std::int32_t id) const override { return teamLogos.count(id); }
    std::optional<std::vector<std::uint8_t>> getNewLogo(std::int32_t id) const override { return teamLogos.at(id); }
    bool leagueHasNameChange(std::int32_t id) const override { return leagueNames.count(id); }
    std::optional<std::string> getNewLeagueName(std::int32_t id) const override { return leagueNames.at(id); }
    bool leagueHasCupChange(std::int32_t id) const override {
        if (failCupLookups) throw std::runtime_error("store unreadable");
        return leagueCups.count(id);
    }
    std::optional<std::vector<std::string>> getNewCups(std::int32_t id) const override { return leagueCups.at(id); }
    bool cupHasNameChange(std::int32_t id) const override { return cupNames.count(id); }
    std::optional<std::string> getNewCupName(std::int32_t id) const override { return cupNames.at(id); }
    bool cupHasLeagueChange(std::int32_t id) const override { return cupLeagues.count(id); }
    std::optional<std::vector<std::int32_t>> getNewCupLeagues(std::int32_t id) const override {
        return cupLeagues.at(id);
    }
    bool cupHasDefaultTeamsChange(std::int32_t id) const override { return cupTeams.count(id); }
    std::optional<std::vector<std::int32_t>> getNewCupDefaultTeams(std::int32_t id) const override {
        return cupTeams.at(id);
    }
    bool cupHasSizeChange(std::int32_t id) const override { return cupSizes.count(id); }
    std::int32_t getNewCupSize(std::int32_t id) const override { return cupSizes.at(id); }
    bool cupHasGroupChange(std::int32_t id) const override { return cupGroups.count(id); }
    bool getNewCupGroups(std::int32_t id) const override { return cupGroups.at(id); }
};

class CatalogueTest : public ::testing::Test {
protected:
    static constexpr const char* kTeamsHeader = "teamId,name,teamPrice,strength,teamIcon,arabicName,leaguesShortName\n";
    static constexpr const char* kLeaguesHeader =
        "leagueId,leagueName,leagueIcon,flagIcon,arabicName,shortName,default_teams,cups,iso\n";
    static constexpr const char* kCupsHeader =
        "cupId,cupName,arabicName,spanishName,frenchName,portugueseName,iconName,shortName,size,groupTwoRounds\n";

    void SetUp() override {
        pf::log::setConsoleEnabled(false);
        // Drops a service left alive by an earlier test, whose finished import would otherwise be
        // reused.
        pf::Engine::get().reset();
        previousAssets_ = pf::assetsFolder();
        // The process id keeps test binaries running side by side apart, and the test name
        // separates the tests within one.
        dir_ = std::filesystem::temp_directory_path() /
               ("pf-catalogue-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_ / "data");
        std::filesystem::create_directories(dir_ / "Logos");
        std::filesystem::create_directories(dir_ / "Flags");
        pf::setAssetsFolder(dir_.string());
        store = std::make_shared<FakeStore>();
    }
    void TearDown() override {
        // The engine goes first, so its services are gone before the folder they read from is
        // switched back and deleted.
        pf::Engine::get().reset();
        pf::Localization::ResetForTests();
        pf::setAssetsFolder(previousAssets_);
        std::filesystem::remove_all(dir_);
        pf::log::setConsoleEnabled(true);
    }

    void write(const std::string& relative, const std::string& text) {
        // Binary mode keeps the bytes as given. The parent folder must exist already, since
        // opening a stream does not create it; SetUp makes data, Logos and Flags.
        std::ofstream(dir_ / relative, std::ios::binary) << text;
    }
    // A plain-coloured PNG under the assets folder.
    void image(const std::string& relative, pf::Color c, int w = 4, int h = 4) {
        pf::Texture t(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) t.SetPixel(x, y, c);
        auto png = t.EncodeToPNG();
        std::ofstream(dir_ / relative, std::ios::binary).write(reinterpret_cast<const char*>(png.data()),
                                                               std::streamsize(png.size()));
    }
    void tables(const std::string& teams, const std::string& leagues, const std::string& cups = "") {
        // All three files are written even when a test passes no cups; that table then holds just
        // its header.
        write("data/teams.csv", kTeamsHeader + teams);
        write("data/leagues.csv", kLeaguesHeader + leagues);
        write("data/cups.csv", kCupsHeader + cups);
    }
    // n team rows with ids from `firstId`, all in `shortNames`.
    static std::string teamRows(int firstId, int n, const std::string& shortNames, const std::string& prefix = "T") {
        std::string rows;
        // With firstId 8 and n 2 the ids are 8 and 9, the names T8 and T9 and the logos t8 and t9.
        // Calls that fill one table need id ranges that do not overlap.
        for (int i = 0; i < n; ++i)
            rows += std::to_string(firstId + i) + "," + prefix + std::to_string(firstId + i) + ",100,70,t" +
                    std::to_string(firstId + i) + ",ف," + shortNames + "\n";
        return rows;
    }

    // The service, woken with the fake store so the import uses it.
    DataImportManager& catalogue() {
        // Later calls return the same service, so tables written after the first call are not
        // imported. The pointer goes stale once the engine is reset.
        if (!catalogue_) {
            // The component wakes when this scope closes, not inside AddComponent, which leaves
            // room to hand it the store first.
            pf::Engine::ConstructionScope scope;
            auto& go = pf::GameObject::Create("DataImportManager");
            catalogue_ = &go.AddComponent<DataImportManager>();
            catalogue_->teamChangesTracker = store;
        }
        return *catalogue_;
    }

    // The result of FindLocale is dereferenced, so the code must be one it knows.
    void selectLanguage(const char* code) { pf::Localization::SetSelectedLocale(*pf::Localization::FindLocale(code)); }

    int errorsContaining(std::string_view fragment) const { return log_.errorsContaining(fragment); }

    std::shared_ptr<FakeStore> store;
    LogCapture log_;
    // These refer into the capture, so they show lines logged later, and clearing one lets a test
    // count the errors of a single step.
    std::vector<std::string>& errors = log_.errors;
    std::vector<std::string>& infos = log_.infos;
    std::filesystem::path dir_;

private:
    std::string previousAssets_;
    DataImportManager* catalogue_ = nullptr;
};

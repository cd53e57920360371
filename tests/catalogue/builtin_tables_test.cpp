// The shipped tables: they load, every image they name is there, and the content shows each rule.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <algorithm>
#include <set>
#include <sstream>

#include "catalogue/data_import_manager.h"
#include "catalogue/global_game_settings.h"
#include "catalogue/texture_util.h"
#include "platform/core/engine.h"
#include "platform/files/assets.h"
#include "platform/log/log.h"
#include "platform/render/texture.h"
#include "tests/common/log_capture.h"

namespace {

class BuiltInTables : public ::testing::Test {
protected:
    void SetUp() override {
        pf::log::setConsoleEnabled(false);
        pf::Engine::get().reset();
        pf::setAssetsFolder(PITCHFLICK_SOURCE_ASSETS);
    }
    void TearDown() override {
        pf::Engine::get().reset();
        pf::log::setConsoleEnabled(true);
    }
    static bool exists(const std::string& relative) { return std::filesystem::is_regular_file(pf::assetPath(relative)); }
    LogCapture log_;
    std::vector<std::string>& errors = log_.errors;
};

TEST_F(BuiltInTables, LoadWithoutErrorsAndNameOnlyImagesThatExist) {
    for (const char* table : {"data/teams.csv", "data/leagues.csv", "data/cups.csv"}) {
        std::ifstream in(pf::assetPath(table), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_EQ(text.str().find('\r'), std::string::npos) << table << " must end lines with a bare line feed";
    }
    auto& dim = DataImportManager::Instance();
    EXPECT_TRUE(errors.empty()) << errors.front();
    ASSERT_FALSE(dim.teams.empty());

    for (auto& t : dim.teams) {
        EXPECT_TRUE(TextureUtil::LogoExists(t->teamIcon.value_or(""))) << t->teamIcon.value_or("");
        EXPECT_FALSE(t->arabicName.value_or("").empty()) << t->getLatinName();
        EXPECT_GE(t->strength, 40);
        EXPECT_LE(t->strength, 99);
    }
    for (auto& l : dim.leagues) EXPECT_TRUE(TextureUtil::LogoExists(l->leagueIcon.value_or(""))) << l->leagueId;
    for (auto& c : dim.cups) {
        EXPECT_TRUE(TextureUtil::LogoExists(c->iconName.value_or(""))) << c->cupId;
        for (auto* name : {&c->cupName, &c->arabicName, &c->spanishName, &c->frenchName, &c->portugueseName})
            EXPECT_FALSE(name->value_or("").empty()) << c->cupId;
    }
    EXPECT_TRUE(exists("Logos/default.png"));
    EXPECT_TRUE(exists("Logos/cup.png"));
    EXPECT_TRUE(exists("Flags/default.png"));
    // Flags are drawn up to a few hundred pixels wide: small originals would show their pixels.
    for (const auto& entry : std::filesystem::directory_iterator(pf::assetPath("Flags"))) {
        auto flag = pf::Texture::LoadFromFile(entry.path().string());
        ASSERT_TRUE(flag) << entry.path();
        EXPECT_GE(flag->width(), 128) << entry.path();
    }
    // Logos wait until something shows them.
    for (auto& t : dim.teams) EXPECT_EQ(t->teamTexture, nullptr);
}

TEST_F(BuiltInTables, ContentCoversEveryLeagueAndCupRule) {
    auto& dim = DataImportManager::Instance();
    std::set<int> ids;
    for (auto& t : dim.teams) EXPECT_TRUE(ids.insert(t->teamId).second) << "duplicate team id " << t->teamId;

    int big = 0, middle = 0, small = 0, tiny = 0, countries = 0;
    for (auto& l : dim.leagues) {
        size_t n = dim.getTeamsForLeague(l->leagueId).size();
        auto cup = dim.getCupById(l->leagueId + 10000);
        if (l->leagueId <= 5) {
            EXPECT_EQ(cup, nullptr) << l->leagueId;
            continue;
        }
        ++countries;
        std::string iso = l->iso.value_or("");
        EXPECT_EQ(iso.size(), 2u) << l->leagueId;
        EXPECT_TRUE(exists("Flags/" + TextureUtil::LoadFlag(iso)->name + ".png"));
        EXPECT_NE(TextureUtil::LoadFlag(iso)->name, "default") << iso;
        big += n >= 32;
        middle += n >= 16 && n <= 24;
        small += n >= 8 && n <= 15;
        tiny += n < 8;
        EXPECT_EQ(cup != nullptr, n >= 8) << l->leagueId;
    }
    EXPECT_GE(countries, 12);
    EXPECT_GE(big, 1);
    EXPECT_GE(middle, 3);
    EXPECT_GE(small, 1);
    EXPECT_GE(tiny, 1);
    EXPECT_EQ(dim.getLeagueById(7)->leagueId, 7);

    for (int id = 1; id <= 10; ++id) {
        auto cup = dim.getCupById(id);
        ASSERT_NE(cup, nullptr) << id;
        // Every built-in cup can be seeded and draws on at least one league.
        EXPECT_EQ(cup->getDefaultTeams(false).size(), size_t(cup->size)) << id;
        EXPECT_FALSE(cup->getLeagues().empty()) << id;
    }
    auto world = dim.getCupById(10);
    EXPECT_EQ(world->size, 32);
    EXPECT_EQ(dim.getCupTeams(10).size(), 32u);
    for (auto& t : world->getDefaultTeams(false)) EXPECT_LT(t->teamId, 100);  // nations only
}

// Arabic names read as words: the place names of the Arab-world clubs keep their article as a
// word of their own (four English words with "Al" among them make three Arabic ones), and a
// vowel inside a Turkish name is no word start (no hamza seat inside a word).
TEST_F(BuiltInTables, ArabicNamesAreSpacedAndSpelledAsWords) {
    auto words = [](const std::string& s) {
        std::istringstream in(s);
        std::vector<std::string> out;
        for (std::string w; in >> w;) out.push_back(w);
        return out;
    };
    const std::string hamzaSeats[] = {"\u0623", "\u0625", "\u0622"};  // أ إ آ
    int arabClubs = 0;
    for (auto& t : DataImportManager::Instance().teams) {
        SCOPED_TRACE(t->getLatinName());
        const std::string arabic = t->arabicName.value_or("");
        if (t->belongsTo("KSA") || t->belongsTo("EGY") || t->belongsTo("MAR")) {
            ++arabClubs;
            auto latin = words(t->getLatinName());
            auto articles = std::count(latin.begin(), latin.end(), std::string("Al"));
            EXPECT_EQ(words(arabic).size(), latin.size() - static_cast<size_t>(articles)) << arabic;
        }
        if (t->belongsTo("TUR")) {
            for (const std::string& w : words(arabic))
                for (const std::string& seat : hamzaSeats) EXPECT_EQ(w.find(seat, 1), std::string::npos) << w;
        }
    }
    EXPECT_EQ(arabClubs, 34);
}

// The ladder and the team showcase index this list, so it must not depend on which service wakes first.
TEST_F(BuiltInTables, AvailableTeamsAreTheWorldNationsCupInTableOrderWhicheverWakesFirst) {
    std::vector<std::vector<int>> seen;
    for (bool settingsFirst : {true, false}) {
        pf::Engine::get().reset();
        if (settingsFirst) GlobalGameSettings::Instance();
        auto& dim = DataImportManager::Instance();
        auto& settings = GlobalGameSettings::Instance();
        std::vector<int> ids;
        for (auto& t : settings.availableTeams) {
            EXPECT_TRUE(t->belongsTo("WNC")) << t->teamId;
            ids.push_back(t->teamId);
        }
        ASSERT_EQ(ids.size(), 32u);
        EXPECT_EQ(ids.front(), dim.getCupTeams(10).front()->teamId);
        seen.push_back(ids);
    }
    EXPECT_EQ(seen[0], seen[1]);
}

}  // namespace

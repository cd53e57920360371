#include "platform/l10n/localization.h"
#include "platform/l10n/number_format.h"

#include "platform/log/log.h"
#include "tests/common/log_capture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace pf {
namespace {

namespace fs = std::filesystem;

class LocalizationTest : public ::testing::Test {
protected:
    void SetUp() override {
        Localization::ResetForTests();
        // The process id keeps test processes that run at the same time out of each other's
        // folders.
        dir = fs::temp_directory_path() / ("pf_l10n_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        write("en", R"({"Language": {"FINAL": "Final", "PLAY": "Play"}, "Menu": {"QUIT": "Quit"}})");
        // French has just one of the three English strings, so lookups in it show what a missing
        // key and a missing table give.
        write("fr", R"({"Language": {"FINAL": "Finale"}})");
        // Has to follow the reset, which puts the folder back to the default.
        Localization::SetTablesFolder(dir.string());
        // Several tests provoke errors on purpose; this keeps them off the console while log_
        // still collects them.
        log::setConsoleEnabled(false);
    }
    void TearDown() override {
        log::setConsoleEnabled(true);
        // Drops the selected locale, the tables and the folder setting, so the next test does not
        // start from this one's state.
        Localization::ResetForTests();
        fs::remove_all(dir);
    }
    void write(const std::string& code, const std::string& json) {
        std::ofstream(dir / (code + ".json"), std::ios::binary) << json;
    }
    static const Locale& locale(const char* code) {
        const Locale* l = Localization::FindLocale(code);
        EXPECT_NE(l, nullptr) << code;
        return *l;
    }

    fs::path dir;
    LogCapture log_;
    // Bound to a member of log_, so it must stay declared after it: members are initialized in
    // declaration order.
    std::vector<std::string>& errors = log_.errors;
};

TEST_F(LocalizationTest, SevenLocalesInMenuOrder) {
    const std::vector<Locale> expected = {
        {"ar", "Arabic"},  {"en", "English"}, {"fr", "French"},     {"pt", "Portuguese"},
        {"es", "Spanish"}, {"tr", "Turkish"}, {"id", "Indonesian"},
    };
    // Compares the whole list, so a locale that is added, renamed or moved fails here.
    EXPECT_EQ(Localization::AvailableLocales(), expected);
    EXPECT_EQ(Localization::FindLocale("de"), nullptr);
}

TEST_F(LocalizationTest, EnglishIsSelectedOnceInitialized) {
    EXPECT_FALSE(Localization::IsInitialized());
    Localization::Initialize();
    EXPECT_TRUE(Localization::IsInitialized());
    ASSERT_NE(Localization::SelectedLocale(), nullptr);
    EXPECT_EQ(Localization::SelectedLocale()->code, "en");

    // A lookup before Initialize() initializes too.
    Localization::ResetForTests();
    Localization::SetTablesFolder(dir.string());
    // Nothing has called Initialize() since the reset, so the English text shows that the lookup
    // both initialized and chose the default locale.
    EXPECT_EQ(Localization::GetLocalizedString("Language", "FINAL"), "Final");
    EXPECT_TRUE(Localization::IsInitialized());
}

TEST_F(LocalizationTest, LookupsFollowTheSelectedLocaleAndMissingGivesEmpty) {
    struct Case {
        const char* table;
        const char* key;
        const char* en;
        const char* fr;
    };
    const Case cases[] = {
        {"Language", "FINAL", "Final", "Finale"},
        {"Language", "PLAY", "Play", ""},  // no fallback to English
        {"Menu", "QUIT", "Quit", ""},
        {"Language", "NOPE", "", ""},
        {"Nope", "FINAL", "", ""},
        {"", "", "", ""},
    };
    // The same cases run under both locales, and only the expected column changes.
    for (const auto& c : cases) EXPECT_EQ(Localization::GetLocalizedString(c.table, c.key), c.en) << c.table << "/" << c.key;
    Localization::SetSelectedLocale(locale("fr"));
    for (const auto& c : cases) EXPECT_EQ(Localization::GetLocalizedString(c.table, c.key), c.fr) << c.table << "/" << c.key;

    auto table = Localization::GetTable("Language");
    ASSERT_TRUE(table.has_value());
    EXPECT_EQ(*table, (StringTable{{"FINAL", "Finale"}}));
    // A table the selected locale does not have gives nullopt, not an empty table and not the
    // English one.
    EXPECT_FALSE(Localization::GetTable("Menu").has_value());
    // Missing keys and tables are normal results here and must not be logged as errors.
    EXPECT_TRUE(errors.empty());
}

TEST_F(LocalizationTest, ListenersHearRealChangesOnly) {
    std::vector<std::string> heardA, heardB;
    std::string textSeen;
    int a = Localization::onSelectedLocaleChanged().add([&](const Locale& l) {
        heardA.push_back(l.code);
        textSeen = Localization::GetLocalizedString("Language", "FINAL");  // widgets refresh right away
    });
    Localization::onSelectedLocaleChanged().add([&](const Locale& l) { heardB.push_back(l.code); });

    Localization::SetSelectedLocale(locale("fr"));
    // The lookup inside the listener already gave French, so the new locale must be in place
    // before listeners are called.
    EXPECT_EQ(textSeen, "Finale");
    Localization::SetSelectedLocale(locale("fr"));  // no change, no call
    // An unknown code is logged and leaves the selection as it was, so neither listener hears
    // about it.
    Localization::SetSelectedLocale(Locale{"xx", "Klingon"});
    EXPECT_TRUE(!errors.empty() && errors.back().find("Unknown locale: xx") != std::string::npos);
    EXPECT_EQ(Localization::SelectedLocale()->code, "fr");

    // Removed by the id that add returned. From here only the second listener hears changes, which
    // is why just its list ends with en.
    Localization::onSelectedLocaleChanged().remove(a);
    Localization::SetSelectedLocale(locale("en"));
    EXPECT_EQ(heardA, (std::vector<std::string>{"fr"}));
    EXPECT_EQ(heardB, (std::vector<std::string>{"fr", "en"}));
}

TEST_F(LocalizationTest, BrokenTableFilesLogAndGiveEmptyStrings) {
    struct Case {
        const char* what;
        const char* json;  // nullptr: no file at all
        const char* error;
        const char* key;       // Language/<key>
        const char* expected;  // what that key gives
    };
    const Case cases[] = {
        {"missing file", nullptr, "String tables not found", "FINAL", ""},
        {"bad json", R"({"Language": {"FINAL": )", "not valid JSON", "FINAL", ""},
        {"array at top", R"(["FINAL"])", "must be an object of tables", "FINAL", ""},
        {"table not an object", R"({"Language": "Final"})", "table Language must be an object", "FINAL", ""},
        {"one bad value keeps the rest", R"({"Language": {"FINAL": 3, "PLAY": "Oyna"}})", "Language/FINAL is not a string",
         "PLAY", "Oyna"},
    };
    for (const auto& c : cases) {
        // The reset also forgets tables that were already read; without it, later cases would get
        // the first case's result for Turkish.
        Localization::ResetForTests();
        Localization::SetTablesFolder(dir.string());
        fs::remove(dir / "tr.json");
        if (c.json) write("tr", c.json);
        Localization::SetSelectedLocale(locale("tr"));
        // Cleared after the locale is selected, so the single error expected below must come from
        // the lookup, which is when the file is read.
        errors.clear();
        EXPECT_EQ(Localization::GetLocalizedString("Language", c.key), c.expected) << c.what;
        // An ASSERT, because the checks after it index into errors.
        ASSERT_EQ(errors.size(), 1u) << c.what;
        EXPECT_NE(errors[0].find(c.error), std::string::npos) << c.what << ": " << errors[0];
        EXPECT_NE(errors[0].find("tr.json"), std::string::npos) << c.what;
        // Read once: later lookups do not log again.
        Localization::GetLocalizedString("Language", "FINAL");
        EXPECT_EQ(errors.size(), 1u) << c.what;
    }
}

TEST_F(LocalizationTest, ScreenFilesMergeIntoTheLanguageTables) {
    fs::create_directories(dir / "en");
    // The file in the locale's own folder is merged over en.json: PLAY is replaced, TODAY is
    // added, and FINAL, which it does not mention, stays.
    std::ofstream(dir / "en" / "menus.json") << R"({"Language": {"PLAY": "Kick off", "TODAY": "Today"}})";
    // A table that en.json lacks altogether can come from such a file too.
    std::ofstream(dir / "en" / "match.json") << R"({"Match": {"GOAL": "Goal!"}})";
    EXPECT_EQ(Localization::GetLocalizedString("Language", "FINAL"), "Final");
    EXPECT_EQ(Localization::GetLocalizedString("Language", "PLAY"), "Kick off");
    EXPECT_EQ(Localization::GetLocalizedString("Language", "TODAY"), "Today");
    EXPECT_EQ(Localization::GetLocalizedString("Match", "GOAL"), "Goal!");
    EXPECT_TRUE(errors.empty());
}

TEST_F(LocalizationTest, DisplayStringsReadAsWrittenOrFallBack) {
    // Written before Arabic is selected or looked up, so it is there when the tables are first
    // read.
    write("ar", R"({"Menu": {"PLAY": "العب"}})");
    EXPECT_FALSE(Localization::IsRightToLeft());
    Localization::SetSelectedLocale(locale("ar"));
    EXPECT_TRUE(Localization::IsRightToLeft());
    // Reading order, no presentation forms: the text layout shapes it when drawn.
    EXPECT_EQ(Localization::GetDisplayString("Menu", "PLAY"), "العب");
    // The third argument is returned when the selected locale has no such string. It comes from
    // the caller, not from the English table.
    EXPECT_EQ(Localization::GetDisplayString("Menu", "QUIT", "Quit"), "Quit");
    Localization::SetSelectedLocale(locale("en"));
    EXPECT_FALSE(Localization::IsRightToLeft());
}

TEST_F(LocalizationTest, ShippedTablesHaveTheSameKeys) {
    Localization::ResetForTests();  // back to the assets folder
    auto en = Localization::GetTable("Language");
    Localization::SetSelectedLocale(locale("ar"));
    auto ar = Localization::GetTable("Language");
    // The message is evaluated only when the check fails, and then errors has at least one entry,
    // so front() is valid.
    EXPECT_TRUE(errors.empty()) << errors.front();
    ASSERT_TRUE(en && ar);
    ASSERT_FALSE(en->empty());
    for (const auto& [key, text] : *en) {
        EXPECT_TRUE(ar->contains(key)) << key;
        EXPECT_FALSE(text.empty()) << key;
    }
    // Every English key was found in Arabic above, so equal sizes mean that Arabic has no extra
    // keys either.
    EXPECT_EQ(en->size(), ar->size());
}

}  // namespace
}  // namespace pf

namespace pf {
namespace {

// Counts choose their words by each language's own rules.
TEST(NumberFormat, PluralsFollowEachLanguagesRules) {
    const char* hours = "every {0, plural, one {hour} other {# hours}}";
    const char* arabic = "{0, plural, zero {لا ساعات} one {ساعة} two {ساعتان} few {# ساعات} many {# ساعة} other {# ساعة}}";
    const char* french = "{0, plural, one {# heure} other {# heures}}";
    struct Case {
        const char* pattern;
        long long n;
        const char* language;
        const char* expected;
    } const cases[] = {
        {hours, 1, "en", "every hour"},      {hours, 6, "en", "every 6 hours"},    {hours, 0, "en", "every 0 hours"},
        {french, 0, "fr", "0 heure"},        {french, 1, "fr", "1 heure"},         {french, 6, "fr", "6 heures"},
        {arabic, 0, "ar", "لا ساعات"},      {arabic, 1, "ar", "ساعة"},           {arabic, 2, "ar", "ساعتان"},
        {arabic, 6, "ar", "6 ساعات"},       {arabic, 11, "ar", "11 ساعة"},       {arabic, 100, "ar", "100 ساعة"},
        // Plain slots take the number as it is, grouped as the language writes it.
        {"{0} and {1}", 10, "tr", "10 and 6"}, {"{0}", 2500, "en", "2,500"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + std::to_string(c.n) + " " + c.pattern);
        EXPECT_EQ(formatNumbers(c.pattern, {c.n, 6}, c.language), c.expected);
    }
}

TEST(NumberFormat, AnUnreadablePatternStillShowsItsNumbers) {
    EXPECT_EQ(formatNumbers("{0} coins {1, plural, one {x}", {10, 6}, "en"), "10 coins {1, plural, one {x}");
}

}  // namespace
}  // namespace pf

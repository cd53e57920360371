// Names as players read them, and countries from the ISO list: the rules themselves, and the
// service enforcing them (the game's panel asks the same rules first).
#include "server/cloud/iso_countries.h"
#include "server/cloud/migrations.h"
#include "server/cloud/player_names.h"
#include "server/cloud/sql_connection.h"
#include "server/cloud/storage.h"
#include "tests/server/cloud/cloud_test_support.h"

using namespace cloudtest;
namespace names = pitchflick::cloud::names;
using names::NameProblem;

namespace {
std::string percentEncoded(const std::string& s) {
    std::string out;
    for (unsigned char c : s) {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%%%02X", c);
        out += std::isalnum(c) ? std::string(1, static_cast<char>(c)) : std::string(hex);
    }
    return out;
}
}  // namespace

TEST(PlayerNames, PairsThatAreOneNameOrTwo) {
    struct Pair {
        const char* a;
        const char* b;
        bool same;
    };
    const Pair pairs[] = {
        {"zed9", "ZED9", true},
        {"zed9", " Zed9", true},
        {"Bobby", "Bobby ", true},
        {"Bobby", "\u00A0Bobby\u3000", true},          // no-break and ideographic spaces trimmed
        {"zed9", "\uFF5A\uFF45\uFF44\uFF19", true},    // full-width forms
        {"fifa9", "\uFB01fa9", true},                  // the "fi" ligature
        {"Stra\u00DFe", "STRASSE", true},              // sharp s folds to ss
        {"Caf\u00E9", "Cafe\u0301", true},             // precomposed or combining accent
        {"\u03A3\u03BF\u03C6\u03AF\u03B1", "\u03C3\u03BF\u03C6\u03AF\u03B1", true},  // Greek capital and small
        {"zed9", "zed8", false},
        {"Caf\u00E9", "Cafe", false},                  // an accent makes another name
        {"Zed9", "Zed 9", false},
        {"\u0627\u0644\u0644\u0627\u0639\u0628", "\u0627\u0644\u0644\u0627\u0639\u0628\u0629", false},
    };
    for (const auto& p : pairs) {
        SCOPED_TRACE(std::string(p.a) + " / " + p.b);
        EXPECT_EQ(names::folded(p.a) == names::folded(p.b), p.same);
    }
}

TEST(PlayerNames, RenamesAndNewAccountsAreCheckedAfterTrimming) {
    struct Case {
        const char* typed;
        NameProblem rename, newAccount;
    };
    const Case cases[] = {
        {"   ", NameProblem::length, NameProblem::length},
        {"abc", NameProblem::length, NameProblem::length},
        {" abc ", NameProblem::length, NameProblem::length},
        {"abcd", NameProblem::none, NameProblem::none},
        {"  Zed9  ", NameProblem::none, NameProblem::none},
        {"abcdefghij", NameProblem::none, NameProblem::none},
        {"abcdefghijk", NameProblem::length, NameProblem::none},
        {"\u00D6\u00E7\u015F\u011F\u00FC\u0131", NameProblem::none, NameProblem::none},  // Turkish letters
        {"\u0644\u0627\u0639\u0628", NameProblem::none, NameProblem::none},              // Arabic
        {"guest_Ab3dE5gH9", NameProblem::length, NameProblem::none},  // a registration's guest name
        {"load_0badf00d_4999", NameProblem::length, NameProblem::none},  // the load bench's
        {"ab\u202Ecd", NameProblem::character, NameProblem::character},  // right-to-left override
        {"ab\u2066cd\u2069", NameProblem::character, NameProblem::character},  // bidi isolates
        {"ab\u200Bcd", NameProblem::character, NameProblem::character},  // zero-width space
        {"ab\u200Dcd", NameProblem::character, NameProblem::character},  // zero-width joiner
        {"\uFEFFabcd", NameProblem::character, NameProblem::character},  // byte-order mark
        {"ab\tcd", NameProblem::character, NameProblem::character},
        {"ab\x7f" "cd", NameProblem::character, NameProblem::character},
        {"ab\xC3" "cd", NameProblem::character, NameProblem::character},  // not UTF-8
        {"\u202E", NameProblem::character, NameProblem::character},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(names::renameProblem(c.typed), c.rename);
        EXPECT_EQ(names::newAccountProblem(c.typed), c.newAccount);
    }
    EXPECT_EQ(names::newAccountProblem(std::string(33, 'n')), NameProblem::length);
}

TEST(Countries, OnlyTheIsoListIsACountry) {
    const std::pair<const char*, const char*> cases[] = {
        {"DE", "DE"}, {"de", "DE"}, {"Tr", "TR"}, {"AX", "AX"}, {"ZZ", nullptr}, {"ZZZZZZ", nullptr},
        {"Unknown", nullptr}, {"XK", nullptr}, {"EU", nullptr}, {"", nullptr}, {"D", nullptr}, {"D1", nullptr},
    };
    for (const auto& [code, expected] : cases) {
        SCOPED_TRACE(code);
        auto got = pitchflick::cloud::isoCountry(code);
        EXPECT_EQ(got.has_value(), expected != nullptr);
        if (expected && got) EXPECT_EQ(*got, expected);
    }
}

class Names : public CloudTest {
protected:
    void SetUp() override {
        CloudTest::SetUp();
        config.assetsDir.clear();
        config.documentsPerMinute = 0;
    }
    int rename(const Account& who, const std::string& name) {
        return caller().put("/v1/users/me", {{"name", name}}, who.token).status;
    }
    std::string nameOf(const Account& who) { return caller().get("/v1/users/me", who.token).body.value("name", ""); }
};
CLOUD_BACKENDS(Names);

TEST_P(Names, AreOneNameOnceFoldedAndAPlayerMayChangeTheirOwnCase) {
    start();
    auto zed = caller().signIn(), other = caller().signIn();
    ASSERT_EQ(rename(zed, "guest_Ab3dE5gH9"), 200);  // registration's guest name
    ASSERT_EQ(rename(other, "guest_Zz9yY8xX7"), 200);
    ASSERT_EQ(rename(zed, " Zed9 "), 200);
    EXPECT_EQ(nameOf(zed), "Zed9");  // stored trimmed
    for (const char* clash : {"zed9", "ZED9", " Zed9", "\uFF5A\uFF45\uFF44\uFF19"}) {
        SCOPED_TRACE(clash);
        EXPECT_EQ(rename(other, clash), 409);
        EXPECT_EQ(caller().get("/v1/users/name-taken?name=" + percentEncoded(clash), other.token).body["taken"], true);
    }
    EXPECT_EQ(nameOf(other), "guest_Zz9yY8xX7");
    auto takenFor = [&](const Account& who, const std::string& name) {
        return caller().get("/v1/users/name-taken?name=" + name, who.token).body["taken"];
    };
    EXPECT_EQ(takenFor(zed, "Zed9"), true);   // one's own unchanged name counts as taken
    EXPECT_EQ(takenFor(zed, "ZED9"), false);  // but its case may change
    EXPECT_EQ(rename(zed, "ZED9"), 200);
    EXPECT_EQ(nameOf(zed), "ZED9");
    EXPECT_EQ(rename(other, "Zed10"), 200);
}

// The service refuses exactly what the game's panel refuses before asking.
TEST_P(Names, TheServiceRefusesWhatTheGameChecksRefuse) {
    start();
    auto a = caller().signIn();
    ASSERT_EQ(rename(a, "guest_Ab3dE5gH9"), 200);
    const char* typed[] = {"   ", "abc", "abcd", "abcdefghijk", "ab\u202Ecd", "ab\u200Bcd", "Pel\u00E9 10",
                           "guest_Qq1wW2eE3", "  L\u00E9o  "};
    for (const char* name : typed) {
        SCOPED_TRACE(name);
        const bool gameRefuses = names::renameProblem(name) != NameProblem::none;
        EXPECT_EQ(rename(a, name), gameRefuses ? 400 : 200);
    }
}

TEST_P(Names, ACountryIsKeptOnlyFromTheIsoList) {
    struct Case {
        const char* sent;
        const char* defaultCountry;
        const char* kept;
    };
    const Case cases[] = {
        {"DE", "", "DE"},          {"fr", "", "FR"},   {"ZZZZZZ", "", ""},      {"Unknown", "", ""},
        {"ZZZZZZ", "PT", "PT"},    {"", "PT", "PT"},   {"\u202EDE", "PT", "PT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.sent) + " with default " + c.defaultCountry);
        config.defaultCountry = c.defaultCountry;
        start();
        auto a = caller().signIn();
        auto r = caller().put("/v1/users/me", {{"name", "guest_" + a.id.substr(0, 9)}, {"country", c.sent}}, a.token);
        EXPECT_EQ(r.status, 200);
        EXPECT_EQ(r.body["country"], c.kept);
        stop();
    }
}

// Names that were two before they were compared folded stay as they are; only new names are
// held to the rule.
TEST_P(Names, ExistingNamesThatClashOnceFoldedAreKept) {
    {
        auto address = config.databaseAddress();
        auto c = pitchflick::cloud::isPostgresAddress(address) ? pitchflick::cloud::openPostgres(address)
                                                               : pitchflick::cloud::openSqlite(address, false);
        pitchflick::cloud::migrate(*c, 4);
        c->prepare("old_user",
                   "INSERT INTO users (id, token_hash, has_document, name, country, created, last_online) "
                   "VALUES ($1, $2, 1, $3, 'FR', $4, $4)");
        c->run("old_user", {std::string("old1"), std::string("h1"), std::string("Zed9"), std::int64_t{1}});
        c->run("old_user", {std::string("old2"), std::string("h2"), std::string("ZED9"), std::int64_t{2}});
        c->run("old_user", {std::string("old3"), std::string("h3"), std::string("Bobby "), std::int64_t{3}});
    }
    start();
    auto storage = pitchflick::cloud::openStorage({config.databaseAddress(), 1, false});
    EXPECT_EQ(storage->userById("old1")->name, "Zed9");
    EXPECT_EQ(storage->userById("old2")->name, "ZED9");  // kept
    auto fresh = caller().signIn();
    EXPECT_EQ(rename(fresh, "zed9"), 409);
    EXPECT_EQ(rename(fresh, "Bobby"), 409);
    EXPECT_TRUE(storage->nameTaken(names::folded("zED9"), fresh.id));
    // The second holder keeps writing its document under its name, but cannot take the folded
    // name from the first.
    EXPECT_TRUE(storage->writeDocument("old2", std::nullopt, "ES", 5));
    EXPECT_FALSE(storage->writeDocument("old2", pitchflick::cloud::NewName{"zed9", names::folded("zed9")}, "ES", 6));
    EXPECT_TRUE(storage->writeDocument("old2", pitchflick::cloud::NewName{"Zed99", names::folded("Zed99")}, "ES", 7));
}

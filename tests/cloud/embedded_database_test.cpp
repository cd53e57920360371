// A damaged database of the game's own cloud service is moved aside and a fresh one started, so
// the game is not offline on every start.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "cloud/embedded_database_recovery.h"
#include "tests/common/game_run.h"

namespace {

namespace fs = std::filesystem;

class EmbeddedDatabaseTest : public gamerun::GameScriptTest {
protected:
    int filesAside(const std::string& prefix) const {
        int n = 0;
        for (const auto& e : fs::directory_iterator(dataDir()))
            n += e.path().filename().string().rfind(prefix + ".bad-", 0) == 0;
        return n;
    }
};

TEST_F(EmbeddedDatabaseTest, ADamagedDatabaseIsMovedAsideAndTheGameSignsInToAFreshOne) {
    fs::create_directories(dataDir());
    std::ofstream(dataDir() / "cloud.sqlite3") << std::string(8192, 'z');
    std::ofstream(dataDir() / "cloud.sqlite3-wal") << "not a log either";
    std::ofstream(dataDir() / "cloud_signin.json") << R"({"embedded": {"userId": "gone", "token": "gone"}})";
    ASSERT_TRUE(pitchflick::gamecloud::isDamagedDatabase((dataDir() / "cloud.sqlite3").string()));

    const auto r = runLines("await state account /connected true 15\n");
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_EQ(filesAside("cloud.sqlite3"), 1);
    EXPECT_EQ(filesAside("cloud.sqlite3-wal"), 1);
    EXPECT_FALSE(pitchflick::gamecloud::isDamagedDatabase((dataDir() / "cloud.sqlite3").string()));

    // The fresh database is kept: the next start finds it whole and moves nothing.
    const auto again = runLines("await state account /connected true 15\n");
    EXPECT_EQ(again.code, 0) << again.output;
    EXPECT_EQ(filesAside("cloud.sqlite3"), 1);
}

TEST_F(EmbeddedDatabaseTest, OnlyDatabasesSqliteCannotReadCountAsDamaged) {
    fs::create_directories(dir_);
    EXPECT_FALSE(pitchflick::gamecloud::isDamagedDatabase((dir_ / "missing.sqlite3").string()));
    EXPECT_FALSE(pitchflick::gamecloud::isDamagedDatabase(dir_.string()));
    std::ofstream(dir_ / "empty.sqlite3");  // SQLite makes an empty file a new database
    EXPECT_FALSE(pitchflick::gamecloud::isDamagedDatabase((dir_ / "empty.sqlite3").string()));
    std::ofstream(dir_ / "text.sqlite3") << "SQLite format 3? no";
    EXPECT_TRUE(pitchflick::gamecloud::isDamagedDatabase((dir_ / "text.sqlite3").string()));
}

}  // namespace

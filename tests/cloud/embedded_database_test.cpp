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
    // Bytes that are no database at all, and a database whose header is right but whose pages
    // are junk.
    const std::string junkPages = std::string("SQLite format 3\0", 16) + std::string(8176, '\x5a');
    for (const std::string& damaged : {std::string(8192, 'z'), junkPages}) {
        SCOPED_TRACE(damaged.substr(0, 15));
        fs::remove_all(dataDir());
        fs::create_directories(dataDir());
        std::ofstream(dataDir() / "cloud.sqlite3", std::ios::binary) << damaged;
        std::ofstream(dataDir() / "cloud_signin.json") << R"({"embedded": {"userId": "gone", "token": "gone"}})";
        ASSERT_TRUE(pitchflick::gamecloud::isDamagedDatabase((dataDir() / "cloud.sqlite3").string()));

        const auto r = runLines("await state account /connected true 15\n");
        EXPECT_EQ(r.code, 0) << r.output;
        EXPECT_EQ(filesAside("cloud.sqlite3"), 1);
        EXPECT_FALSE(pitchflick::gamecloud::isDamagedDatabase((dataDir() / "cloud.sqlite3").string()));

        // The fresh database is kept: the next start finds it whole and moves nothing.
        const auto again = runLines("await state account /connected true 15\n");
        EXPECT_EQ(again.code, 0) << again.output;
        EXPECT_EQ(filesAside("cloud.sqlite3"), 1);
    }
}

TEST_F(EmbeddedDatabaseTest, ALogBesideBytesThatAreNoDatabaseIsMovedAsideWithThem) {
    fs::create_directories(dataDir());
    std::ofstream(dataDir() / "cloud.sqlite3") << std::string(8192, 'z');
    std::ofstream(dataDir() / "cloud.sqlite3-wal") << "not a log either";
    const auto r = runLines("await state account /connected true 15\n");
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_EQ(filesAside("cloud.sqlite3"), 1);
    EXPECT_EQ(filesAside("cloud.sqlite3-wal"), 1);
}

TEST_F(EmbeddedDatabaseTest, OnlyDatabasesSqliteCannotReadCountAsDamaged) {
    fs::create_directories(dir_);
    EXPECT_FALSE(pitchflick::gamecloud::isDamagedDatabase((dir_ / "missing.sqlite3").string()));
    EXPECT_FALSE(pitchflick::gamecloud::isDamagedDatabase(dir_.string()));
    std::ofstream(dir_ / "empty.sqlite3");  // SQLite makes an empty file a new database
    EXPECT_FALSE(pitchflick::gamecloud::isDamagedDatabase((dir_ / "empty.sqlite3").string()));
    std::ofstream(dir_ / "text.sqlite3") << "SQLite format 3? no";
    EXPECT_TRUE(pitchflick::gamecloud::isDamagedDatabase((dir_ / "text.sqlite3").string()));
    // The header check of every start: only bytes that cannot be a database fail it.
    using pitchflick::gamecloud::lacksDatabaseHeader;
    EXPECT_TRUE(lacksDatabaseHeader((dir_ / "text.sqlite3").string()));
    EXPECT_FALSE(lacksDatabaseHeader((dir_ / "empty.sqlite3").string()));
    EXPECT_FALSE(lacksDatabaseHeader((dir_ / "missing.sqlite3").string()));
    std::ofstream(dir_ / "header.sqlite3", std::ios::binary) << std::string("SQLite format 3\0", 16) << "rest";
    EXPECT_FALSE(lacksDatabaseHeader((dir_ / "header.sqlite3").string()));
}

}  // namespace

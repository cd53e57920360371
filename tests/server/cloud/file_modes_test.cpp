// The database (token hashes, feedback, crash reports) is readable by the service's user only,
// however it was made and whatever the umask.
#include <sqlite3.h>
#include <sys/stat.h>

#include "server/cloud/cloud_server.h"
#include "server/cloud/embedded_cloud.h"
#include "tests/server/cloud/cloud_test_support.h"

using namespace cloudtest;
namespace fs = std::filesystem;

namespace {

unsigned modeOf(const fs::path& p) {
    struct stat s{};
    return ::stat(p.c_str(), &s) == 0 ? (s.st_mode & 07777) : 0;
}

void expectPrivate(const fs::path& folder) {
    EXPECT_EQ(modeOf(folder), 0700u) << folder;
    for (const char* name : {"cloud.sqlite3", "cloud.sqlite3-wal", "cloud.sqlite3-shm"}) {
        ASSERT_TRUE(fs::exists(folder / name)) << name;
        EXPECT_EQ(modeOf(folder / name), 0600u) << name;
    }
}

// Makes a write, so the -wal and -shm files exist.
void signInOnce(int port) { Caller(port).signIn(); }

}  // namespace

TEST(DatabaseFiles, AreMadePrivateAndLooseOnesTightenedByTheServiceAndTheGame) {
    const mode_t before = ::umask(022);
    auto root = freshFolder("file-modes");
    struct Case {
        const char* label;
        bool loose;  // files and folder left open by an earlier version
        bool embedded;
    };
    for (const Case c : {Case{"new, service", false, false}, Case{"loose, service", true, false},
                         Case{"new, embedded", false, true}, Case{"loose, embedded", true, true}}) {
        SCOPED_TRACE(c.label);
        auto folder = root / (std::string(c.embedded ? "game" : "service") + (c.loose ? "-loose" : "-new"));
        // An earlier version's database, open in WAL mode while the service starts, so its -wal
        // and -shm files exist with the loose modes.
        sqlite3* earlier = nullptr;
        if (c.loose) {
            fs::create_directories(folder);
            fs::permissions(folder, fs::perms(0755));
            ASSERT_EQ(sqlite3_open((folder / "cloud.sqlite3").c_str(), &earlier), SQLITE_OK);
            ASSERT_EQ(sqlite3_exec(earlier, "PRAGMA journal_mode=WAL; CREATE TABLE earlier(x); INSERT INTO earlier VALUES (1);",
                                   nullptr, nullptr, nullptr),
                      SQLITE_OK);
            for (const char* name : {"cloud.sqlite3", "cloud.sqlite3-wal", "cloud.sqlite3-shm"})
                fs::permissions(folder / name, fs::perms(0644));
        }
        if (c.embedded) {
            pitchflick::cloud::EmbeddedCloud cloud({folder.string(), "", "FR"});
            signInOnce(cloud.port());
            expectPrivate(folder);
        } else {
            pitchflick::cloud::CloudConfig config;
            config.port = 0;
            config.dataDir = folder.string();
            config.geoipDir.clear();
            config.logLevel = pitchflick::cloud::log::Level::off;
            pitchflick::cloud::CloudServer server(config);
            signInOnce(server.start());
            expectPrivate(folder);
        }
        if (earlier) sqlite3_close(earlier);
    }
    fs::remove_all(root);
    ::umask(before);
}

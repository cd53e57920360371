// Where the X library is told to keep its compiled compose table.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/window/compose_cache.h"

namespace fs = std::filesystem;

TEST(ComposeCache, TheGamesCacheUnlessThePlayerKeepsOneAlready) {
    // The process id keeps test processes running side by side out of each other's folders.
    const fs::path home = fs::temp_directory_path() / ("pf-compose-home-" + std::to_string(::getpid()));
    const fs::path homeWithCache = home / "with";
    fs::create_directories(homeWithCache / ".compose-cache");
    fs::create_directories(home / "without");
    // Named strings, because the cases hold c_str() pointers into them and they must outlive the
    // table.
    const std::string without = (home / "without").string(), with = homeWithCache.string();
    struct Case {
        const char* what;
        const char* xcomposecache;
        const char* home;
        std::string cacheFolder;
        std::string expected;
    };
    // An empty expected value means the game names no folder of its own. That holds when the
    // variable is set, even to nothing, when the home already has .compose-cache, or when there is
    // no cache folder to put "compose" under.
    const Case cases[] = {
        {"nothing set", nullptr, without.c_str(), "/c/pitchflick", "/c/pitchflick/compose"},
        {"no home", nullptr, nullptr, "/c/pitchflick", "/c/pitchflick/compose"},
        {"the player's own folder", "/mine", without.c_str(), "/c/pitchflick", ""},
        {"set but empty: the player's choice too", "", without.c_str(), "/c/pitchflick", ""},
        {"the library's own ~/.compose-cache", nullptr, with.c_str(), "/c/pitchflick", ""},
        {"pictures kept in memory only", nullptr, without.c_str(), "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(pf::composeCacheFolder(c.xcomposecache, c.home, c.cacheFolder), c.expected);
    }
    fs::remove_all(home);
}

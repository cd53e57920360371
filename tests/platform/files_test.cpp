/*
 * Checks the file helpers against a real temporary folder: atomic replacement, reading, setting
 * damaged files aside, clearing stale temporaries and choosing the data folder. Each test gets a
 * fresh folder from the fixture and judges the result by file contents, by the reported error and
 * often by the full folder listing, which would expose a leftover temporary. The data folder test
 * also changes process-wide environment variables and the folder override, so it puts both back
 * before it ends.
 */
#include "platform/files/atomic_file.h"
#include "platform/files/data_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <set>
#include <string>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "pf-files-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so pattern holds the real folder name only
        // after this call and dir must be assigned afterwards.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        // Removing entries needs write permission on the folder that holds them, so the owner's
        // rights are added back first.
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(dir);
    }
    std::set<std::string> listing() const {
        std::set<std::string> names;
        // The iterator also returns names that begin with a dot, which is how the temporaries are
        // named, so one left behind would show up here.
        for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
        return names;
    }
    fs::path dir;
};

TEST_F(FilesTest, AtomicWriteReplacesContentAndLeavesNoTemporaries) {
    const std::string target = (dir / "save.json").string();
    std::string error;
    ASSERT_TRUE(pf::files::writeFileAtomic(target, "a much longer first version", &error)) << error;
    // The second text is shorter than the first, so writing over the old bytes without replacing
    // the file would leave a tail of the first version.
    ASSERT_TRUE(pf::files::writeFileAtomic(target, "second", &error)) << error;
    EXPECT_EQ(pf::files::readFile(target), "second");
    EXPECT_EQ(listing(), std::set<std::string>{"save.json"});

    ASSERT_TRUE(pf::files::writeFileAtomic(target, "", &error)) << error;
    // An empty file reads back as an empty string, which is different from the nullopt given for a
    // file that does not exist.
    EXPECT_EQ(pf::files::readFile(target), "");
}

TEST_F(FilesTest, AtomicWriteFailureReportsAndKeepsTheOldTarget) {
    std::ofstream(dir / "plain-file") << "x";
    fs::create_directories(dir / "occupied.json");
    struct Case {
        const char* what;
        fs::path target;
    };
    // The first two targets have no usable parent folder, while the third fails because a file
    // cannot be renamed over a folder.
    std::vector<Case> cases = {
        {"missing folder", dir / "no-such-folder" / "prefs.json"},
        {"folder is a file", dir / "plain-file" / "prefs.json"},
        {"target is a folder", dir / "occupied.json"},
    };
    // Permission bits do not stop root, so the read-only case only means something otherwise.
    if (::geteuid() != 0) {
        fs::create_directories(dir / "readonly");
        // Read and execute allow listing and lookup but not creating an entry, so no temporary can
        // be made inside.
        fs::permissions(dir / "readonly", fs::perms::owner_read | fs::perms::owner_exec);
        cases.push_back({"read-only folder", dir / "readonly" / "prefs.json"});
    }
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(pf::files::writeFileAtomic(c.target.string(), "bytes", &error)) << c.what;
        // The message has to name the target itself, so a caller can log it without adding the
        // path.
        EXPECT_NE(error.find(c.target.string()), std::string::npos) << c.what << ": " << error;
    }
    EXPECT_TRUE(fs::is_directory(dir / "occupied.json"));
    // The rename failure came after the temporary was written: it must be gone.
    std::set<std::string> expected = {"occupied.json", "plain-file"};
    if (::geteuid() != 0) expected.insert("readonly");
    EXPECT_EQ(listing(), expected);
}

TEST_F(FilesTest, ReadFileOfMissingFileIsEmptyWithReason) {
    std::string error;
    EXPECT_EQ(pf::files::readFile((dir / "nothing").string(), &error), std::nullopt);
    EXPECT_NE(error.find("nothing"), std::string::npos);
}

TEST_F(FilesTest, MoveAsideUsesStampedUniqueNamesAndNeverOverwrites) {
    const std::string target = (dir / "prefs.json").string();
    std::ofstream(target) << "first damage";
    auto first = pf::files::moveAside(target);
    std::ofstream(target) << "second damage";
    auto second = pf::files::moveAside(target);
    ASSERT_TRUE(first && second);
    EXPECT_NE(*first, *second);
    // The name is the target plus a stamp of eight and six digits. The optional last number keeps
    // two moves within the same second apart.
    EXPECT_TRUE(std::regex_match(*first, std::regex(".*/prefs\\.json\\.bad-\\d{8}-\\d{6}(-\\d+)?"))) << *first;
    EXPECT_EQ(pf::files::readFile(*first), "first damage");
    EXPECT_EQ(pf::files::readFile(*second), "second damage");
    EXPECT_FALSE(fs::exists(target));

    std::string error;
    // The second move took the file away, so there is nothing left to move and the call reports a
    // reason.
    EXPECT_EQ(pf::files::moveAside(target, &error), std::nullopt);
    EXPECT_FALSE(error.empty());
}

TEST_F(FilesTest, StaleTemporariesOfOneTargetAreRemoved) {
    const std::string target = (dir / "prefs.json").string();
    std::ofstream(dir / ".prefs.json.tmp-abc123") << "half";
    std::ofstream(dir / ".other.json.tmp-abc123") << "not ours";
    std::ofstream(target) << "kept";
    // Only names built from this target's own file name go; the other target's temporary and the
    // finished file stay.
    pf::files::removeStaleTemporaries(target);
    EXPECT_EQ(listing(), (std::set<std::string>{".other.json.tmp-abc123", "prefs.json"}));
}

TEST_F(FilesTest, DataFolderFollowsEnvironmentAndOverride) {
    // The value is copied into a string because a later setenv or unsetenv may invalidate the
    // pointer getenv returned. An unset variable stays distinct from an empty one.
    auto saved = [](const char* name) -> std::optional<std::string> {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    auto restore = [](const char* name, const std::optional<std::string>& v) {
        if (v) ::setenv(name, v->c_str(), 1);
        else ::unsetenv(name);
    };
    // The checks that follow are EXPECT and not ASSERT, so a failed one still reaches the restore
    // calls at the end.
    const auto xdg = saved("XDG_DATA_HOME"), home = saved("HOME");

    ::setenv("XDG_DATA_HOME", (dir / "xdg").c_str(), 1);
    // An empty override hands the choice back to the environment, and it is repeated after each
    // change of the variables.
    pf::files::setDataFolder("");
    EXPECT_EQ(pf::files::dataFolder(), (dir / "xdg" / "pitchflick").string());
    EXPECT_TRUE(fs::is_directory(dir / "xdg" / "pitchflick"));

    ::unsetenv("XDG_DATA_HOME");
    ::setenv("HOME", (dir / "home").c_str(), 1);
    pf::files::setDataFolder("");
    EXPECT_EQ(pf::files::dataFolder(), (dir / "home" / ".local/share/pitchflick").string());

    // The trailing slash here and the leading slash in the next call must not double up or make
    // the file name an absolute path.
    pf::files::setDataFolder((dir / "chosen").string() + "/");
    EXPECT_EQ(pf::files::dataPath("/user.json"), (dir / "chosen" / "user.json").string());
    EXPECT_EQ(pf::files::dataPath("user.json"), (dir / "chosen" / "user.json").string());
    EXPECT_TRUE(fs::is_directory(dir / "chosen"));

    restore("XDG_DATA_HOME", xdg);
    restore("HOME", home);
    // Clears the override last, after the variables are back, so later tests do not inherit the
    // folder chosen here.
    pf::files::setDataFolder("");
}

}  // namespace

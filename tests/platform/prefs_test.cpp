/*
 * Checks the preference store against a real folder: typed reads, writes only when something
 * changed, and recovery from a file that is damaged, unreadable or interrupted by a kill.
 * PlayerPrefs is shared by the whole process, so the fixture points it at a new temporary folder
 * before each test and away from it afterwards. Setters change memory and mark the store dirty, a
 * flush or save writes prefs.json, and reload reads that file afresh. Rejected files are expected
 * under a "prefs.json.bad-" name with one logged error. Where other user rights or a sudden death
 * are needed, a forked child does the work and the parent inspects the folder.
 */
#include "platform/prefs/player_prefs.h"

#include <nlohmann/json.hpp>

#include "platform/files/atomic_file.h"
#include "platform/log/log.h"
#include "tests/common/log_capture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using pf::PlayerPrefs;

namespace {

class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp fills in the X's in place, so it needs a writable buffer, and pattern holds the
        // real folder name afterwards.
        std::string pattern = (fs::temp_directory_path() / "pf-prefs-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        PlayerPrefs::ResetForTests(dir.string());
        // Many tests provoke errors on purpose. They still reach log_, just not the console.
        pf::log::setConsoleEnabled(false);
    }
    void TearDown() override {
        pf::log::setConsoleEnabled(true);
        // Points the store away from the folder before the folder is deleted.
        PlayerPrefs::ResetForTests("");
        fs::remove_all(dir);
    }
    // Full paths of the stores that were moved out of the way, in no particular order.
    std::vector<std::string> asideFiles() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().starts_with("prefs.json.bad-")) names.push_back(e.path().string());
        return names;
    }
    // What a fresh start of the game would see.
    void reload() {
        // Forgets what is in memory first, so that the values read afterwards come from the file.
        PlayerPrefs::ResetForTests(dir.string());
        PlayerPrefs::Load();
    }

    fs::path dir;
    LogCapture log_;
    // Refers into log_, so it must stay declared after it: members are initialised in order of
    // declaration.
    std::vector<std::string>& errors = log_.errors;
};

TEST_F(PrefsTest, EachKeyHoldsOneKindAndOtherKindsReadAsTheDefault) {
    PlayerPrefs::SetInt("goals", 7);
    PlayerPrefs::SetFloat("volume", 0.8f);
    PlayerPrefs::SetString("team", "Harbour Rovers");
    PlayerPrefs::SetInt("replaced", 3);
    // The last write decides the kind; the earlier 3 must not remain readable as an int.
    PlayerPrefs::SetString("replaced", "now text");

    // Each row expects the stored value from the getter of its own kind and the default from the
    // others: "goals" gives 7 as an int, but -1.5 and "none" otherwise.
    struct Case {
        const char* key;
        std::int32_t asInt;
        float asFloat;
        std::string asString;
    };
    // Defaults asked for: -1, -1.5f, "none".
    const Case cases[] = {
        {"goals", 7, -1.5f, "none"},
        {"volume", -1, 0.8f, "none"},
        {"team", -1, -1.5f, "Harbour Rovers"},
        {"replaced", -1, -1.5f, "now text"},
        {"missing", -1, -1.5f, "none"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PlayerPrefs::GetInt(c.key, -1), c.asInt) << c.key;
        EXPECT_EQ(PlayerPrefs::GetFloat(c.key, -1.5f), c.asFloat) << c.key;
        EXPECT_EQ(PlayerPrefs::GetString(c.key, "none"), c.asString) << c.key;
    }
    EXPECT_EQ(PlayerPrefs::GetInt("missing"), 0);
    EXPECT_EQ(PlayerPrefs::GetFloat("missing"), 0.f);
    EXPECT_EQ(PlayerPrefs::GetString("missing"), "");

    EXPECT_TRUE(PlayerPrefs::HasKey("goals"));
    PlayerPrefs::DeleteKey("goals");
    EXPECT_FALSE(PlayerPrefs::HasKey("goals"));
    EXPECT_EQ(PlayerPrefs::GetInt("goals", 5), 5);
    PlayerPrefs::DeleteAll();
    EXPECT_FALSE(PlayerPrefs::HasKey("volume"));
    // An empty store is still a JSON object, not null.
    EXPECT_EQ(PlayerPrefs::snapshot(), nlohmann::json::object());
}

TEST_F(PrefsTest, ValuesSurviveAReloadAndOnlyChangesAreWritten) {
    PlayerPrefs::SetInt("min", INT32_MIN);
    PlayerPrefs::SetFloat("volume", 0.8f);
    PlayerPrefs::SetFloat("whole", 3.f);
    PlayerPrefs::SetString("name", "Zoë \"Flick\" O'Hara");
    EXPECT_TRUE(PlayerPrefs::IsDirty());
    ASSERT_TRUE(PlayerPrefs::FlushIfDirty());
    EXPECT_FALSE(PlayerPrefs::IsDirty());
    // Widened to double, 0.8f is about 0.800000012 and would not equal 0.8, so the snapshot has to
    // give the float's short decimal value.
    EXPECT_EQ(PlayerPrefs::snapshot(),
              (nlohmann::json{{"min", INT32_MIN}, {"volume", 0.8}, {"whole", 3.0}, {"name", "Zoë \"Flick\" O'Hara"}}));

    // A clean store is not rewritten, and setting the value it already has changes nothing.
    fs::remove(dir / "prefs.json");
    // With the file removed, any rewrite would show up as the file coming back.
    PlayerPrefs::SetFloat("volume", 0.8f);
    ASSERT_TRUE(PlayerPrefs::FlushIfDirty());
    EXPECT_FALSE(fs::exists(dir / "prefs.json"));
    // An explicit save writes even though nothing is dirty; the reload below depends on that file.
    ASSERT_TRUE(PlayerPrefs::Save());

    reload();
    EXPECT_EQ(PlayerPrefs::GetInt("min"), INT32_MIN);
    EXPECT_EQ(PlayerPrefs::GetFloat("volume"), 0.8f);
    EXPECT_EQ(PlayerPrefs::GetFloat("whole"), 3.f);
    // The kind is stored along with the value, so 3.0 does not come back as an int.
    EXPECT_EQ(PlayerPrefs::GetInt("whole", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetString("name"), "Zoë \"Flick\" O'Hara");
    EXPECT_TRUE(errors.empty());
}

TEST_F(PrefsTest, UnwritableStoreStaysDirtyAndSaysSoOnce) {
    // The folder does not exist yet, so each write fails until it is created below.
    PlayerPrefs::ResetForTests((dir / "missing-folder").string());
    PlayerPrefs::SetInt("goals", 1);
    EXPECT_FALSE(PlayerPrefs::FlushIfDirty());
    EXPECT_FALSE(PlayerPrefs::FlushIfDirty());
    EXPECT_TRUE(PlayerPrefs::IsDirty());
    // Two flushes failed but only the first was logged, so a flush repeated during play does not
    // fill the log.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].starts_with("Preference store could not be written: ")) << errors[0];

    fs::create_directories(dir / "missing-folder");
    // No setter is called in between: the change was still pending because the failed flushes left
    // the store dirty.
    EXPECT_TRUE(PlayerPrefs::FlushIfDirty());
    EXPECT_FALSE(PlayerPrefs::IsDirty());
}

TEST_F(PrefsTest, DamagedStoreIsMovedAsideAndDefaultsAreUsed) {
    struct Case {
        const char* what;
        // Null stands for the deeply nested text, which is built below because it is too long for
        // the table.
        const char* text;
        const char* reason;  // part of the logged reason
    };
    const Case cases[] = {
        {"cut short", R"({"format": 1, "entries": {"goals": {"int": 3)", "parse error"},
        {"not an object", R"([1, 2, 3])", "top level"},
        {"unknown format", R"({"format": 9, "entries": {}})", "format"},
        {"format out of range", R"({"format": 99999999999, "entries": {}})", "format"},
        {"invalid UTF-8", "{\"format\": 1, \"entries\": {\"team\": {\"string\": \"R\xFFvers\"}}}", "UTF-8"},
        {"nested 100,000 deep", nullptr, "nested deeper"},
    };
    // A parser that recursed without a limit could run out of stack on this, so it must be refused
    // for its depth.
    const std::string deep = R"({"format": 1, "entries": {"goals": )" + std::string(100000, '[') +
                             std::string(100000, ']') + "}}";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text = c.text ? c.text : deep;
        errors.clear();
        // Clears what the previous round moved aside, so the count of one below belongs to this
        // round.
        for (const auto& old : asideFiles()) fs::remove(old);
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the reload.
        std::ofstream(dir / "prefs.json") << text;

        reload();
        // The text cut short does contain "goals" with 3; getting 42 shows that nothing is taken
        // from a file that fails to parse.
        EXPECT_EQ(PlayerPrefs::GetInt("goals", 42), 42);
        const auto aside = asideFiles();
        ASSERT_EQ(aside.size(), 1u);
        // The file set aside must hold the very same bytes, so nothing the player had is lost.
        EXPECT_EQ(pf::files::readFile(aside[0]), text);
        ASSERT_EQ(errors.size(), 1u);
        const std::string& line = errors[0];
        EXPECT_TRUE(line.starts_with("Preference store could not be read, starting with defaults: ")) << line;
        EXPECT_TRUE(line.ends_with(" (moved to " + aside[0] + ")")) << line;
        EXPECT_NE(line.find(c.reason), std::string::npos) << line;

        // The game carries on and writes a healthy store in its place.
        PlayerPrefs::SetInt("goals", 1);
        ASSERT_TRUE(PlayerPrefs::FlushIfDirty());
        reload();
        EXPECT_EQ(PlayerPrefs::GetInt("goals"), 1);
        // Still only the error from the damaged file: loading the new store logged nothing.
        EXPECT_EQ(errors.size(), 1u);
    }
}

TEST_F(PrefsTest, BadEntriesAreLeftOutAndTheGoodOnesKept) {
    // Four entries are bad in different ways: text where an int belongs, 3000000000 above the
    // int32 limit of 2147483647, an unknown kind, and an array as the value.
    const std::string text = R"({"format": 1, "entries": {
        "coin": {"int": 1200}, "language2": {"string": "fr"},
        "goals": {"int": "3"}, "big": {"int": 3000000000}, "odd": {"colour": 3}, "deep": {"int": [[[1]]]}}})";
    std::ofstream(dir / "prefs.json") << text;

    reload();
    EXPECT_EQ(PlayerPrefs::snapshot(), (nlohmann::json{{"coin", 1200}, {"language2", "fr"}}));
    const auto aside = asideFiles();
    ASSERT_EQ(aside.size(), 1u);
    // The whole original is kept aside, since the dropped entries exist nowhere else.
    EXPECT_EQ(pf::files::readFile(aside[0]), text);
    ASSERT_EQ(errors.size(), 1u);
    for (const char* part : {"keeping its 2 good entries: ", "\"goals\"", "\"big\"", "colour", "\"deep\""})
        EXPECT_NE(errors[0].find(part), std::string::npos) << part << " in " << errors[0];

    // The store is written back at once with what was kept.
    ASSERT_TRUE(PlayerPrefs::FlushIfDirty());
    // The old file was moved away, so the kept values can only come from a newly written one.
    reload();
    EXPECT_EQ(PlayerPrefs::GetInt("coin"), 1200);
    EXPECT_EQ(PlayerPrefs::GetString("language2"), "fr");
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(PrefsTest, InvalidUtf8InKeysAndTextsIsReplacedWhereItEnters) {
    // \xC3 opens a two-byte character but a space follows, so it and \xFF each become one U+FFFD
    // and the space survives.
    PlayerPrefs::SetString("team", "Rovers \xFF\xC3 FC");
    PlayerPrefs::SetInt("fav\x80", 2);
    EXPECT_EQ(PlayerPrefs::GetString("team"), "Rovers \uFFFD\uFFFD FC");
    // The raw key still finds its value, so lookups have to clean the key in the same way as the
    // setter does.
    EXPECT_EQ(PlayerPrefs::GetInt("fav\x80"), 2);
    // By default the JSON library throws when asked to dump invalid UTF-8, so bad bytes must be
    // gone by now.
    EXPECT_NO_THROW(PlayerPrefs::snapshot().dump());
    ASSERT_TRUE(PlayerPrefs::FlushIfDirty());
    reload();
    EXPECT_EQ(PlayerPrefs::GetString("team"), "Rovers \uFFFD\uFFFD FC");
    EXPECT_EQ(PlayerPrefs::GetInt("fav\uFFFD"), 2);
    EXPECT_TRUE(errors.empty());
}

// Loads the store, changes a balance and flushes, as a game start would. Root reads and renames
// whatever the permissions say, so as root this runs in a child process as the user "nobody"
// (the folder handed over to it). Returns 1 when `play` failed, 77 when the user could not change.
int startAndSpend(const fs::path& dir, const std::function<bool()>& check = [] { return true; }) {
    // The result of the flush is ignored here; check and the state of the folder decide whether
    // the run was right.
    auto play = [&] {
        PlayerPrefs::ResetForTests(dir.string());
        PlayerPrefs::Load();
        PlayerPrefs::SetInt("coin", 1);
        PlayerPrefs::FlushIfDirty();
        return check() ? 0 : 1;
    };
    // File permissions already bind an ordinary user, so no child is needed.
    if (::getuid() != 0) return play();
    constexpr uid_t kNobody = 65534;
    pid_t child = ::fork();
    if (child == 0) {
        // The order matters: handing over the folder and changing groups need root's rights, which
        // are gone after setuid. The child leaves through _exit so that it does not run the test
        // program's own exit handlers.
        if (::chown(dir.c_str(), kNobody, kNobody) != 0 || ::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 ||
            ::setuid(kNobody) != 0)
            ::_exit(77);
        ::_exit(play());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child killed by a signal has no exit code and counts as a failure.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

TEST_F(PrefsTest, UnreadableStoreIsMovedAsideNotWrittenOver) {
    PlayerPrefs::SetInt("coin", 4500);
    PlayerPrefs::SetString("language2", "ar");
    ASSERT_TRUE(PlayerPrefs::Save());
    const std::string before = *pf::files::readFile((dir / "prefs.json").string());
    // Blocks reading but not moving: a rename needs write access to the folder, not to the file.
    fs::permissions(dir / "prefs.json", fs::perms::none);

    int rc = startAndSpend(dir);
    if (rc == 77) GTEST_SKIP() << "could not run as another user to make a file unreadable";
    ASSERT_EQ(rc, 0);

    const auto aside = asideFiles();
    ASSERT_EQ(aside.size(), 1u);
    // The moved file kept its empty permissions, so it must be opened up before an ordinary user
    // can compare it.
    fs::permissions(aside[0], fs::perms::owner_read);
    EXPECT_EQ(pf::files::readFile(aside[0]), before);
    // The new store is the game's own, readable, and holds only what this run wrote.
    EXPECT_NE(fs::status(dir / "prefs.json").permissions() & fs::perms::owner_read, fs::perms::none);
    reload();
    // "language2" is absent, so nothing from the unreadable store was guessed at or carried over.
    EXPECT_EQ(PlayerPrefs::snapshot(), (nlohmann::json{{"coin", 1}}));
}

TEST_F(PrefsTest, StoreThatCanBeNeitherReadNorMovedIsNeverWrittenOver) {
    PlayerPrefs::SetInt("coin", 4500);
    ASSERT_TRUE(PlayerPrefs::Save());
    const std::string before = *pf::files::readFile((dir / "prefs.json").string());
    fs::permissions(dir / "prefs.json", fs::perms::none);
    // Without write permission on the folder, the file can be neither renamed nor replaced. When
    // run as root the folder is handed to the other user first, so these owner bits bind that
    // user.
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    // The flush has nothing it may write; an explicit save says it did not save.
    int rc = startAndSpend(dir, [] { return PlayerPrefs::FlushIfDirty() && !PlayerPrefs::Save(); });
    if (rc == 77) GTEST_SKIP() << "could not run as another user to make a file unreadable";
    EXPECT_EQ(rc, 0);
    // Access is restored so that the file can be compared and TearDown can delete the folder.
    fs::permissions(dir, fs::perms::owner_all);
    fs::permissions(dir / "prefs.json", fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(pf::files::readFile((dir / "prefs.json").string()), before);
    EXPECT_TRUE(asideFiles().empty());
}

// One step of the child's loop; the parent checks that whatever it finds is one of these.
std::string payloadFor(int step) { return std::string(static_cast<size_t>(step) * 8, static_cast<char>('a' + step % 26)); }

// Runs in the child until it is killed. The three values of a step are set before a single flush,
// so a store that holds only some of them would betray a torn write.
[[noreturn]] void writeForever(const std::string& folder, int readyFd) {
    PlayerPrefs::ResetForTests(folder);
    // Carries on from the step found in the store, so keys pile up and the count grows over the
    // rounds.
    int step = PlayerPrefs::GetInt("step");
    for (;;) {
        ++step;
        PlayerPrefs::SetInt("step", step);
        PlayerPrefs::SetString("payload", payloadFor(step));
        PlayerPrefs::SetInt("key" + std::to_string(step), step);
        // A failed flush ends the child with a normal exit, which the parent tells apart from its
        // own kill.
        if (!PlayerPrefs::FlushIfDirty()) ::_exit(3);
        // One byte for each finished flush. If the pipe is full the byte is dropped, which does no
        // harm as the parent waits only for the first.
        char byte = 1;
        (void)!::write(readyFd, &byte, 1);
    }
}

TEST_F(PrefsTest, StoreSurvivesBeingKilledWhileWriting) {
    // Seeded differently on each run, so the kills land at different moments over time.
    std::mt19937 random(std::random_device{}());
    int lastStep = 0;
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int pipeFds[2];
        ASSERT_EQ(::pipe2(pipeFds, O_CLOEXEC), 0);
        // Non-blocking so a full pipe never parks the child at a tidy moment.
        ::fcntl(pipeFds[1], F_SETFL, O_NONBLOCK);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeFds[0]);
            writeForever(dir.string(), pipeFds[1]);
        }
        ::close(pipeFds[1]);
        // Wait for at least one finished write, then kill at a random point of a later one.
        pollfd ready{pipeFds[0], POLLIN, 0};
        // The parent has closed its write end, so a child that dies early wakes this as a hang-up
        // instead of using up the 10 seconds; the status check below then reports it.
        ASSERT_EQ(::poll(&ready, 1, 10000), 1);
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 20000)(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ::close(pipeFds[0]);
        // Only a child that was still writing when the kill came makes this a valid round.
        ASSERT_TRUE(WIFSIGNALED(status)) << "child stopped on its own, status " << status;

        reload();
        // Whatever the moment of the kill, the file must load as a whole store, with nothing to
        // report or set aside.
        ASSERT_TRUE(errors.empty()) << errors.front();
        ASSERT_TRUE(asideFiles().empty());
        // Whatever temporary the kill left behind was cleared by the load.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
        const int step = PlayerPrefs::GetInt("step", -1);
        // At least one flush finished in this round, so the count must have moved past the last
        // one.
        EXPECT_GT(step, lastStep);
        // Step and payload must come from the same flush: step 3, for example, goes with 24 times
        // the letter "d".
        EXPECT_EQ(PlayerPrefs::GetString("payload"), payloadFor(step));
        // One key for each step since the first round, plus "step" and "payload": after step 5
        // that makes 7 entries.
        EXPECT_EQ(PlayerPrefs::snapshot().size(), static_cast<size_t>(step) + 2);
        EXPECT_EQ(PlayerPrefs::GetInt("key" + std::to_string(step)), step);
        lastStep = step;
    }
}

}  // namespace

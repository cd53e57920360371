#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "tests/common/engine_test.h"
#include "tests/common/game_run.h"
#include "platform/automation/script_runner.h"
#include "platform/input/input.h"
#include "platform/automation/state_registry.h"
#include "platform/camera/camera.h"
#include "platform/core/game_object.h"
#include "platform/core/scene_manager.h"
#include "platform/physics/collider.h"
#include "platform/render/world_renderers.h"

using namespace pf;

namespace {

// Counting each callback separately shows which collider took a press and whether its release
// reached the same object.
struct PressProbe : Component {
    int downs = 0, ups = 0, drags = 0;
    void OnPointerDown() override { ++downs; }
    void OnPointerDrag() override { ++drags; }
    void OnPointerUp() override { ++ups; }
};

// Builds three unit boxes with probes, a text object and the camera they are tapped through. From
// the camera at z -10, "front" at z -1 is 9 units away and "right" at z 0 is 10, which decides who
// takes a press when they overlap.
void buildTapScene() {
    GameObject& cam = GameObject::Create("Main Camera");
    cam.setTag("MainCamera");
    cam.transform().setPosition({0, 0, -10});
    cam.AddComponent<Camera>().orthographicSize = 5;
    // Only the first entry names std::tuple; the element type is deduced from it and the other
    // braces convert to that type.
    for (auto [name, x, z] : {std::tuple{"left", -3.0f, 0.0f}, {"right", 3.0f, 0.0f}, {"front", 3.0f, -1.0f}}) {
        GameObject& go = GameObject::Create(name);
        go.transform().setPosition({x, 0, z});
        go.AddComponent<BoxCollider>().setSize({1, 1, 1});
        go.AddComponent<PressProbe>();
    }
    GameObject::Create("Caption").AddComponent<WorldText>().text = "00 : 59";
    // "front" covers "right" but sits nearer the camera, so it takes presses there; move it away
    // for the tap-by-name check.
    GameObject::Find("front")->transform().setPosition({0, 3, -1});
}

// Registers the tap scene before each test without loading it, so a script has to begin with a
// scene line when it needs these objects.
class RunnerTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        SceneManager::Register("Tap-sc", buildTapScene);
    }
    // Both streams are emptied first, so checks after a call see the latest script only. Each call
    // gets a new runner stepping 1/60 second a frame, while the loaded scene and the preferences
    // live outside it and carry over to the next call.
    int run(const std::string& script) {
        out_.str("");
        err_.str("");
        ScriptRunner runner({1.0f / 60, &out_, &err_});
        std::istringstream in(script);
        return runner.run(in);
    }
    // Nothing is checked for null here: the name must belong to an active object that has a
    // PressProbe. The reference is good only until the scene is loaded again.
    PressProbe& probe(const char* name) { return *GameObject::Find(name)->GetComponent<PressProbe>(); }
    std::ostringstream out_, err_;
};

TEST_F(RunnerTest, TapByNameReachesThatObjectOnly) {
    ASSERT_EQ(run("scene Tap-sc\ntap right\n"), 0) << err_.str();
    EXPECT_EQ(probe("right").downs, 1);
    EXPECT_EQ(probe("right").ups, 1);
    EXPECT_EQ(probe("left").downs, 0);
    EXPECT_EQ(probe("front").downs, 0);
}

// The second script has no scene line on purpose, since loading again would move "front" back to y
// 3. With "front" at x 3 both boxes share one spot on screen, and the tap aimed at "right" lands
// on the nearer box.
TEST_F(RunnerTest, NearestObjectToTheCameraTakesThePress) {
    ASSERT_EQ(run("scene Tap-sc\n"), 0);
    GameObject::Find("front")->transform().setPosition({3, 0, -1});
    ASSERT_EQ(run("tap right\n"), 0) << err_.str();
    EXPECT_EQ(probe("front").downs, 1);
    EXPECT_EQ(probe("right").downs, 0);
}

// The box around x -3 reaches from -3.5 to -2.5, so the release at -4 falls outside it and must
// still go to "left". Half a second at 1/60 second a frame is 30 frames, hence at least 30 drag
// callbacks.
TEST_F(RunnerTest, DragHoldsThePressUntilReleasedElsewhere) {
    ASSERT_EQ(run("scene Tap-sc\ndrag left -4 0 0.5\n"), 0) << err_.str();
    EXPECT_EQ(probe("left").downs, 1);
    EXPECT_EQ(probe("left").ups, 1);
    EXPECT_GE(probe("left").drags, 30);
}

TEST_F(RunnerTest, PrintsPrefsObjectsAndState) {
    // The float 0.1f is not exactly the double 0.1, so the later line expecting /t to be 0.1 also
    // checks that numbers are compared with float precision in mind.
    StateRegistry::Register("demo", [] { return nlohmann::json{{"round", 3}, {"name", "A"}, {"t", 0.1f}}; });
    ASSERT_EQ(run("scene Tap-sc\n"
                  "pref set GameTime int 4\npref set Speed float 2.5\npref set Nick string Abu Bakr\n"
                  "print pref GameTime\nprint pref Speed\nprint pref Nick\nprint pref Missing\n"
                  "print scene\nprint object left\n"
                  "expect pref Nick Abu Bakr\nexpect pref Speed 2.5\nexpect absent Missing\n"
                  "expect state demo /round 3\nexpect state demo /name A\nexpect state demo /t 0.1\n"
                  "expect active left\nexpect text Caption 00 : 59\n"),
              0)
        << err_.str();
    // Each print command writes one JSON object on its own line and a passing expect writes
    // nothing, so four preferences, the scene and the object make six lines.
    std::istringstream lines(out_.str());
    std::vector<nlohmann::json> j;
    for (std::string l; std::getline(lines, l);) j.push_back(nlohmann::json::parse(l));
    ASSERT_EQ(j.size(), 6u);
    EXPECT_EQ(j[0], (nlohmann::json{{"pref", "GameTime"}, {"value", 4}}));
    EXPECT_EQ(j[1]["value"], 2.5);
    EXPECT_EQ(j[2]["value"], "Abu Bakr");
    EXPECT_EQ(j[3], (nlohmann::json{{"pref", "Missing"}, {"absent", true}}));
    EXPECT_EQ(j[4], (nlohmann::json{{"scene", "Tap-sc"}}));
    EXPECT_EQ(j[5]["name"], "left");
    EXPECT_FLOAT_EQ(j[5]["position"][0].get<float>(), -3.0f);
    StateRegistry::Unregister("demo");
}

TEST_F(RunnerTest, FailuresAndMalformedLinesStopWithTheirCodes) {
    struct Case { const char* script; int code; const char* message; };
    for (const Case& c : {Case{"scene Tap-sc\nexpect scene Other-sc\n", 1, "line 2: expected scene Other-sc"},
                          Case{"pref set K int 12x\n", 2, "line 1: malformed"},
                          Case{"# comment\n\nfrobnicate\n", 2, "line 3: malformed: unknown command"},
                          Case{"expect pref Nope 1\n", 1, "absent"},
                          Case{"scene Tap-sc\ntap nobody\n", 1, "no active object named nobody"},
                          Case{"scene Tap-sc\nexpect inactive left\n", 1, "to be inactive"},
                          Case{"expect state nothing /x 1\n", 1, "no state published"}}) {
        EXPECT_EQ(run(c.script), c.code) << c.script;
        EXPECT_NE(err_.str().find(c.message), std::string::npos) << err_.str();
    }
}

TEST_F(RunnerTest, OverlongLinesAndScriptsAreRefusedWithTheirLine) {
    // The messages name the line, never echo it.
    auto said = [this](const char* message) { return err_.str().find(message) != std::string::npos; };
    EXPECT_EQ(run("scene Tap-sc\n" + std::string(ScriptRunner::kMostLineBytes + 1, 'x') + "\n"), 2);
    EXPECT_TRUE(said("line 2: malformed: longer than 64 KiB"));
    EXPECT_LT(err_.str().size(), 200u);
    // A line of exactly the cap is still read as a line.
    EXPECT_EQ(run("# " + std::string(ScriptRunner::kMostLineBytes - 2, 'x') + "\nscene Tap-sc\n"), 0);
    // Lines within the cap add up to the script's cap.
    const std::string comment = "# " + std::string(4000, 'c') + "\n";
    std::string endless;
    while (endless.size() <= ScriptRunner::kMostScriptBytes) endless += comment;
    EXPECT_EQ(run(endless), 2);
    EXPECT_TRUE(said("malformed: the script passes 16 MiB"));
}

// Gathers the dropped files in every Update, so a file that stayed listed for a second frame would
// appear twice.
struct DropProbe : Component {
    std::vector<std::string> seen;
    void Update() override {
        for (const auto& f : Input::droppedFiles()) seen.push_back(f);
    }
};

TEST_F(RunnerTest, DropHandsAFileToOneFrameAndRefusesAMissingOne) {
    ASSERT_EQ(run("scene Tap-sc\n"), 0);
    // The probe is added after the scene line has run, because a later scene load would remove it.
    auto& probe = GameObject::Create("DropProbe").AddComponent<DropProbe>();
    const auto file = folder_ / "badge one.png";
    // The unnamed stream is closed at the end of this statement, so the file exists before the
    // script looks for it. The space in its name checks that drop takes the rest of the line as
    // the path.
    std::ofstream(file) << "x";
    ASSERT_EQ(run("drop " + file.string() + "\nframes 3\n"), 0) << err_.str();
    EXPECT_EQ(probe.seen, (std::vector<std::string>{file.string()}));
    EXPECT_EQ(run("drop " + (folder_ / "missing.png").string() + "\n"), 1);
    EXPECT_NE(err_.str().find("no file to drop"), std::string::npos) << err_.str();
    EXPECT_EQ(run("drop\n"), 2);
    EXPECT_EQ(probe.seen.size(), 1u);
}

TEST_F(RunnerTest, OutOfRangeValuesAndThrowingCommandsFailWithAMessage) {
    StateRegistry::Register("list", [] { return nlohmann::json{{"list", {1, 2}}}; });
    ScriptRunner::AddCommand("explode", [](const std::vector<std::string>&) -> std::string {
        throw std::runtime_error("went wrong");
    });
    struct Case { const char* script; int code; const char* message; };
    // The numbers sit just past a limit or far beyond it: 4294967296 is 2^32, one more than 32
    // unsigned bits hold, and 1e39 is above the largest float, about 3.4e38. The list has two
    // entries, so index 5 is simply missing, while the long index fits no integer type.
    for (const Case& c : {Case{"wait 1e300\n", 2, "longer than"},
                          Case{"frames 4294967296\n", 2, "frames N needs a whole number from 0 to"},
                          Case{"pref set F float 1e39\n", 2, "out of the float range"},
                          Case{"expect state list /list/99999999999999999999999 1\n", 1, "has nothing at"},
                          Case{"expect state list /list/5 1\n", 1, "has nothing at"},
                          Case{"explode now\n", 1, "explode failed: went wrong"}}) {
        SCOPED_TRACE(c.script);
        EXPECT_EQ(run(c.script), c.code);
        EXPECT_NE(err_.str().find(c.message), std::string::npos) << err_.str();
    }
    // A refused value must not leave a preference behind.
    EXPECT_FALSE(PlayerPrefs::HasKey("F"));
}

TEST_F(RunnerTest, InvalidUtf8FromAScriptIsShownReplacedNotFatal) {
    StateRegistry::Register("raw", [] { return nlohmann::json{{"name", "Rovers \xFF"}}; });
    // The byte C3 opens a two-byte UTF-8 sequence that the line end cuts short, and FF never
    // occurs in UTF-8. The JSON library throws on such bytes by default when writing, so they have
    // to be replaced for the print to succeed.
    ASSERT_EQ(run("pref set Nick string Al\xC3\nprint pref Nick\nprint state raw\n"), 0) << err_.str();
    EXPECT_EQ(out_.str(), "{\"pref\":\"Nick\",\"value\":\"Al\uFFFD\"}\n{\"name\":\"Rovers \uFFFD\"}\n");
}

TEST_F(RunnerTest, SceneLineWaitsForAChangeTheGameAlreadyAskedFor) {
    SceneManager::Register("Other-sc", [] { GameObject::Create("other-marker"); });
    // The game asks for a scene in the same frame as the script does; both happen, in order.
    ASSERT_EQ(run("scene Tap-sc\n"), 0);
    // This only queues the load, so it is still pending when the next script starts.
    SceneManager::LoadScene("Other-sc");
    ASSERT_EQ(run("scene Tap-sc\nexpect scene Tap-sc\n"), 0) << err_.str();

    // A load the game issues while the script's is pending happens too, then the script's.
    static bool armed = false;
    // These are static so that the local struct and the lambdas without captures can use them.
    static int otherLoads = 0;
    static bool selfLoading = false;
    // While armed, asks for another scene in every Update, competing with the load the script is
    // waiting for.
    struct Hijack : Component {
        void Update() override {
            if (armed) SceneManager::LoadScene(selfLoading ? "Hijack-sc" : "Other-sc");
        }
    };
    SceneManager::Register("Hijack-sc", [] { GameObject::Create("h").AddComponent<Hijack>(); });
    SceneManager::Register("Other-sc", [] { ++otherLoads; });
    // Kept disarmed until Hijack-sc is in place, or its first Update could replace it before the
    // script under test begins.
    armed = false;
    ASSERT_EQ(run("scene Hijack-sc\n"), 0);
    armed = true;
    otherLoads = 0;
    EXPECT_EQ(run("scene Tap-sc\nexpect scene Tap-sc\n"), 0) << err_.str();
    // Loading Other-sc removes the Hijack object as well, so nothing competes with the script's
    // load after that and the count stays at one. With selfLoading set, each reload builds a new
    // Hijack that asks again, and the runner has to give up.
    EXPECT_EQ(otherLoads, 1);

    // A scene that keeps loading itself over the script's is reported, not waited on forever.
    selfLoading = true;
    armed = false;
    ASSERT_EQ(run("scene Hijack-sc\n"), 0);
    armed = true;
    EXPECT_EQ(run("scene Tap-sc\n"), 1);
    // Static values outlive the test, so they are put back for another run in the same process.
    armed = false;
    selfLoading = false;
    EXPECT_NE(err_.str().find("kept being replaced by Hijack-sc"), std::string::npos) << err_.str();
}

class GameBinaryTest : public gamerun::GameScriptTest {
protected:
    // Calls within one test use the same data folder, so preferences and logs left by one run are
    // there for the next.
    gamerun::Outcome game(const std::string& args) const { return gamerun::run(gamerun::gameCommand(dataDir(), args)); }
};

// The real binary: a script through --script, exit codes, preferences written by --pref.
TEST_F(GameBinaryTest, HeadlessScriptRunsAndReportsFailures) {
    auto ok = runLines("expect pref GameMode 1\nexpect pref Ratio 0.5\nexpect pref Nick Ali\n"
                       "pref set Later int 7\nexpect scene Init-sc\n",
                       "--pref GameMode=1 --pref Ratio=0.5 --pref Nick=Ali");
    EXPECT_EQ(ok.code, 0) << ok.output;
    auto failed = runLines("expect pref Later 7\nexpect pref Later 8\n");
    EXPECT_EQ(failed.code, 1) << failed.output;  // Later survived the restart, then 8 is wrong
    EXPECT_EQ(game("--bogus").code, 2);
}

TEST_F(GameBinaryTest, OutOfRangeCommandLineValuesAreRefusedClearly) {
    const std::filesystem::path plainFile = dir_ / "plain-file";
    std::ofstream(plainFile) << "not a folder";
    struct Case { std::string args; const char* message; };
    const Case cases[] = {
        {"--seed -1", "--seed needs a whole number"},
        {"--seed 18446744073709551616", "--seed needs a whole number"},
        {"--fixed-dt 1e-300", "--fixed-dt needs seconds from 0.0001 to 1"},
        {"--frames 99999999999999999999", "--frames needs a whole number"},
        {"--pref F=1e39", "out of range"},
        {"--data-dir ''", "--data-dir needs a folder name"},
        {"--script " + dir_.string(), "is a folder"},
        {"--script " + (dir_ / "none.txt").string(), "does not exist"},
        {"--headless --script /dev/zero", "script line 1: malformed: longer than 64 KiB"},
        {"--data-dir " + plainFile.string(), "is not a folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const auto r = game(c.args);
        EXPECT_EQ(r.code, 2);
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
    }
}

TEST_F(GameBinaryTest, AFolderThatCannotBeWrittenIsToldAtStartAndTheGamePlays) {
    // Nothing, not even root, can make a folder inside /proc.
    const auto r = gamerun::run(std::string(PITCHFLICK_BINARY) + " --headless --frames 5 --data-dir /proc/pitchflick-data");
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("the data folder /proc/pitchflick-data cannot be created; preferences, saves and the log "
                            "will not be kept this run"),
              std::string::npos)
        << r.output;
}

TEST_F(GameBinaryTest, TheLogOfTheRunBeforeIsKeptBesideTheNewOne) {
    ASSERT_EQ(game("--frames 1").code, 0);
    // Marks the finished first run's log, so the text can be recognised after the second run has
    // moved that log aside. The unnamed stream closes here, before the game starts again.
    std::ofstream(dataDir() / "pitchflick.log", std::ios::app) << "the first run crashed here\n";
    ASSERT_EQ(game("--frames 1").code, 0);
    std::ifstream previous(dataDir() / "pitchflick.previous.log");
    // The extra parentheses around the first iterator keep this from being read as a function
    // declaration.
    std::string text((std::istreambuf_iterator<char>(previous)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("the first run crashed here"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(dataDir() / "pitchflick.log"));
}

}  // namespace

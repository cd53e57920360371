// Per-frame dispatch: the order callbacks run in, late starts, and the answers of lookups and
// of the active flag as the scene changes under them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/camera/camera.h"
#include "platform/core/game_object.h"
#include "tests/common/engine_test.h"

using namespace pf;

namespace {

// One log shared by all tickers, so entries from different objects show their relative order.
std::vector<std::string> seen;

// Logs its bare id for each Update and id.Start for Start, which makes a repeated Start stand out.
struct Ticker : Component {
    std::string id;
    explicit Ticker(std::string i) : id(std::move(i)) {}
    void Start() override { seen.push_back(id + ".Start"); }
    void Update() override { seen.push_back(id); }
};

// Overrides nothing per frame: must not get in the way of the others.
struct Quiet : Component {};

class DispatchTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        seen.clear();
    }
};

TEST_F(DispatchTest, UpdatesRunInCreationOrderWhenComponentsStartLate) {
    GameObject& a = GameObject::Create("a");
    GameObject& b = GameObject::Create("b");
    GameObject& c = GameObject::Create("c");
    b.AddComponent<Quiet>();
    b.AddComponent<Ticker>("b1");
    auto& off = c.AddComponent<Ticker>("c1");
    // Neither c1, disabled here, nor h1, on an inactive object, may start or update in the first
    // frame.
    off.setEnabled(false);
    GameObject& hidden = GameObject::Create("hidden");
    hidden.SetActive(false);
    hidden.AddComponent<Ticker>("h1");
    frames(1);
    EXPECT_EQ(seen, (std::vector<std::string>{"b1.Start", "b1"}));

    // Added later to the first object, enabled later, activated later: each starts once and
    // then takes its place by object, then by when it was added.
    seen.clear();
    a.AddComponent<Ticker>("a1");
    b.AddComponent<Ticker>("b2");
    off.setEnabled(true);
    hidden.SetActive(true);
    frames(1);
    // All four late Starts come before the first Update of the frame. a1 was added last of the a
    // and b tickers but leads, because its object was created first; b1 started earlier and shows
    // up only among the updates.
    EXPECT_EQ(seen, (std::vector<std::string>{"a1.Start", "b2.Start", "c1.Start", "h1.Start", "a1", "b1", "b2",
                                              "c1", "h1"}));

    seen.clear();
    off.setEnabled(false);
    hidden.SetActive(false);
    // GetComponent returns the first ticker added to b, so b1 goes and b2 stays. The next frame
    // must already leave b1 out.
    GameObject::Destroy(b.GetComponent<Ticker>());
    frames(1);
    EXPECT_EQ(seen, (std::vector<std::string>{"a1", "b2"}));
    seen.clear();
    off.setEnabled(true);
    frames(1);
    EXPECT_EQ(seen, (std::vector<std::string>{"a1", "b2", "c1"})) << "no second Start";
}

TEST_F(DispatchTest, ActiveFlagAndLookupsFollowTheScene) {
    GameObject& root = GameObject::Create("root");
    GameObject& branch = GameObject::Create("branch", &root.transform());
    GameObject& leaf = GameObject::Create("leaf", &branch.transform());
    leaf.setTag("Player");
    GameObject& other = GameObject::Create("other");
    other.setTag("Player");

    // One change to the scene and the answers expected right after it. The steps build on each
    // other, so their order matters: "root on", for example, needs the leaf to be back under the
    // branch.
    struct Step {
        const char* what;
        std::function<void()> change;
        bool leafActive;
        const char* firstPlayer;  // FindWithTag("Player")
        bool leafFound;           // Find("leaf")
    };
    // With the root off, the leaf is inactive through its ancestors although its own flag was
    // never touched, so the first active "Player" becomes "other". The last step finds none, since
    // the leaf was retagged "Ball" two steps before.
    const Step steps[] = {
        {"as built", [] {}, true, "leaf", true},
        {"root off", [&] { root.SetActive(false); }, false, "other", false},
        {"leaf moved out", [&] { leaf.transform().setParent(nullptr); }, true, "leaf", true},
        {"leaf back under the inactive root", [&] { leaf.transform().setParent(&branch.transform()); }, false,
         "other", false},
        {"root on", [&] { root.SetActive(true); }, true, "leaf", true},
        {"branch off", [&] { branch.SetActive(false); }, false, "other", false},
        {"branch on, leaf retagged", [&] { branch.SetActive(true); leaf.setTag("Ball"); }, true, "other", true},
        {"leaf renamed", [&] { leaf.setName("twig"); }, true, "other", false},
        {"other destroyed", [&] { GameObject::Destroy(&other); }, true, nullptr, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        // Ask before the change too, so a remembered answer has to be let go.
        (void)GameObject::FindWithTag("Player");
        (void)GameObject::Find("leaf");
        s.change();
        // No frame runs between the change and these checks, so the answers must follow at once.
        // That includes the destroyed object, which lookups stop returning before the end of the
        // frame.
        EXPECT_EQ(leaf.activeInHierarchy(), s.leafActive);
        GameObject* player = GameObject::FindWithTag("Player");
        // A missing object is compared as an empty string, so a failure prints names instead of
        // pointers.
        EXPECT_EQ(player ? player->name() : std::string(), s.firstPlayer ? std::string(s.firstPlayer) : std::string())
            << "first tagged object";
        EXPECT_EQ(GameObject::Find("leaf") != nullptr, s.leafFound);
    }
}

// An active, enabled camera tagged MainCamera wins over an untagged one created earlier. When the
// tagged one is disabled, deactivated or destroyed, the answer falls back to the plain camera.
TEST_F(DispatchTest, MainCameraFollowsTagsAndSwitches) {
    EXPECT_EQ(Camera::main(), nullptr);
    GameObject& first = GameObject::Create("first");
    auto& plain = first.AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), &plain) << "the only camera";
    GameObject& second = GameObject::Create("second");
    auto& tagged = second.AddComponent<Camera>();
    second.setTag("MainCamera");
    EXPECT_EQ(Camera::main(), &tagged);
    tagged.setEnabled(false);
    EXPECT_EQ(Camera::main(), &plain);
    tagged.setEnabled(true);
    second.SetActive(false);
    EXPECT_EQ(Camera::main(), &plain);
    second.SetActive(true);
    // Destroys only the component; its object keeps the tag, which alone must not make it the main
    // camera.
    GameObject::Destroy(&tagged);
    EXPECT_EQ(Camera::main(), &plain);
}

}  // namespace

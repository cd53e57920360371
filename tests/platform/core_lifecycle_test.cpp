/*
 * Checks when components and objects get their life cycle callbacks, with the engine stepped by
 * hand through frames. Recorders append what they receive to one shared list, which the tests
 * compare whole and clear between steps. Removing objects and loading scenes are requested first
 * and carried out by a later frame, so many checks stand on both sides of a frames call. The
 * remaining tests cover errors thrown by components, lookups, single instances, weak references
 * and transforms.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/common/engine_test.h"
#include "platform/core/game_object.h"
#include "platform/core/scene_manager.h"
#include "platform/core/single_instance.h"
#include "tests/common/log_capture.h"

using namespace pf;

namespace {

std::vector<std::string> calls;

// Writes each callback as id.Callback. The id is read when the callback runs, so a change made
// before a deferred Awake shows in the log.
struct Recorder : Component {
    std::string id;
    explicit Recorder(std::string i = "r") : id(std::move(i)) {}
    void note(const char* what) { calls.push_back(id + "." + what); }
    void Awake() override { note("Awake"); }
    void OnEnable() override { note("OnEnable"); }
    void Start() override { note("Start"); }
    void FixedUpdate() override { note("FixedUpdate"); }
    void Update() override { note("Update"); }
    void LateUpdate() override { note("LateUpdate"); }
    void OnDisable() override { note("OnDisable"); }
    void OnDestroy() override { note("OnDestroy"); }
};

// Counts before throwing, so the count shows that the component is still called in later frames.
struct Thrower : Component {
    int updates = 0;
    void Update() override {
        ++updates;
        throw std::runtime_error("boom");
    }
};

// Sits after Thrower on the same object, where an exception that escaped would keep it from
// updating.
struct Counter : Component {
    int updates = 0;
    void Update() override { ++updates; }
};

struct Service : SingleInstance<Service> {};

class LifecycleTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        calls.clear();
    }
};

// Awake and OnEnable run inside AddComponent, while Start waits for the first frame and comes
// before that frame's FixedUpdate.
TEST_F(LifecycleTest, FrameOrderFromCreationToDestroy) {
    GameObject& go = GameObject::Create("a");
    go.AddComponent<Recorder>();
    EXPECT_EQ(calls, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    calls.clear();
    frames(1, 0.02f);  // exactly one fixed step
    EXPECT_EQ(calls, (std::vector<std::string>{"r.Start", "r.FixedUpdate", "r.Update", "r.LateUpdate"}));
    calls.clear();
    GameObject::Destroy(&go);
    EXPECT_TRUE(calls.empty());  // deferred to the end of the frame
    frames(1, 0.02f);
    // A destroyed object gets no more frame callbacks, only its goodbyes.
    EXPECT_EQ(calls, (std::vector<std::string>{"r.OnDisable", "r.OnDestroy"}));
    EXPECT_EQ(GameObject::Find("a"), nullptr);
}

TEST_F(LifecycleTest, ConstructionScopeDefersAwakeUntilBuilt) {
    {
        // While this scope is open, Awake and OnEnable are held back, which leaves time to set
        // fields on the new component. Closing the block runs them, and they see the id
        // "configured".
        Engine::ConstructionScope scope;
        GameObject& go = GameObject::Create("b");
        auto& r = go.AddComponent<Recorder>();
        r.id = "configured";
        EXPECT_TRUE(calls.empty());
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"configured.Awake", "configured.OnEnable"}));
}

TEST_F(LifecycleTest, InactiveObjectsWakeWhenActivatedAndDisableWithParent) {
    GameObject& parent = GameObject::Create("parent");
    GameObject& child = GameObject::Create("child", &parent.transform());
    parent.SetActive(false);
    // The parent is off, so the child is inactive as well and even Awake waits. The first
    // activation brings Awake and then OnEnable; switching the parent off again brings OnDisable
    // alone.
    child.AddComponent<Recorder>("c");
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_EQ(GameObject::Find("child"), nullptr);
    parent.SetActive(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
    calls.clear();
    parent.SetActive(false);
    EXPECT_EQ(calls, (std::vector<std::string>{"c.OnDisable"}));
}

TEST_F(LifecycleTest, ThrowingComponentIsLoggedAndTheFrameGoesOn) {
    GameObject& go = GameObject::Create("t");
    auto& thrower = go.AddComponent<Thrower>();
    auto& counter = go.AddComponent<Counter>();
    std::vector<std::string> errors;
    {
        // The errors are copied out before the block ends the capture, so the checks below run
        // with logging back to normal.
        LogCapture log;
        frames(3);
        errors = log.errors;
    }
    EXPECT_EQ(thrower.updates, 3);
    EXPECT_EQ(counter.updates, 3);
    // One error for each of the three frames, naming the component type and the callback along
    // with the exception's text.
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_NE(errors[0].find("Thrower.Update"), std::string::npos);
    EXPECT_NE(errors[0].find("boom"), std::string::npos);
}

TEST_F(LifecycleTest, FindByNameAndTagInCreationOrder) {
    GameObject::Create("x").setTag("unit");
    GameObject::Create("y").setTag("unit");
    GameObject::Create("z").setTag("ball");
    auto units = GameObject::FindGameObjectsWithTag("unit");
    ASSERT_EQ(units.size(), 2u);
    EXPECT_EQ(units[0]->name(), "x");
    EXPECT_EQ(units[1]->name(), "y");
    EXPECT_EQ(GameObject::FindWithTag("ball")->name(), "z");
}

TEST_F(LifecycleTest, SceneLoadsAtEndOfFrameKeepsPersistentAndRejectsUnknown) {
    SceneManager::Register("One-sc", [] { GameObject::Create("from-one").AddComponent<Recorder>("one"); });
    SceneManager::Register("Two-sc", [] { GameObject::Create("from-two"); });
    GameObject& keeper = GameObject::Create("keeper");
    // Marks the object to outlive scene changes; it must still be found after two of them, while
    // from-one goes with its scene.
    GameObject::DontDestroyOnLoad(&keeper);

    SceneManager::LoadScene("One-sc");
    EXPECT_EQ(GameObject::Find("from-one"), nullptr);
    frames(1);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "One-sc");
    EXPECT_NE(GameObject::Find("from-one"), nullptr);
    // The scene was built at the end of that frame, so its components have not had Start yet; the
    // next frame starts them.
    EXPECT_FALSE(SceneManager::ActiveSceneStarted());
    frames(1);
    EXPECT_TRUE(SceneManager::ActiveSceneStarted());

    // An unknown name must leave the current scene and its objects in place.
    SceneManager::LoadScene("Nowhere-sc");
    frames(1);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "One-sc");
    EXPECT_NE(GameObject::Find("from-one"), nullptr);

    SceneManager::LoadScene("Two-sc");
    frames(1);
    EXPECT_EQ(GameObject::Find("from-one"), nullptr);
    EXPECT_NE(GameObject::Find("from-two"), nullptr);
    EXPECT_NE(GameObject::Find("keeper"), nullptr);
}

TEST_F(LifecycleTest, SingleInstanceServiceDestroysLaterCopies) {
    Service& first = Service::Instance();
    EXPECT_EQ(&Service::Instance(), &first);
    GameObject& copy = GameObject::Create("second copy");
    copy.AddComponent<Service>();
    // The copy does not take over the instance, and after a frame its whole object is gone, not
    // just the component.
    EXPECT_EQ(Service::instance(), &first);
    frames(1);
    EXPECT_EQ(GameObject::Find("second copy"), nullptr);
    EXPECT_TRUE(first.gameObject().persistent());
}

TEST_F(LifecycleTest, WeakRefNullAfterDestroy) {
    GameObject& go = GameObject::Create("w");
    auto ref = go.ref();
    EXPECT_EQ(ref.get(), &go);
    GameObject::Destroy(&go);
    frames(1);
    // The weak reference turns null instead of dangling. The plain reference go is no longer valid
    // here.
    EXPECT_EQ(ref.get(), nullptr);
}

TEST_F(LifecycleTest, TransformWorldPositionThroughRotatedParent) {
    GameObject& parent = GameObject::Create("p");
    GameObject& child = GameObject::Create("c", &parent.transform());
    parent.transform().setPosition({10, 0, 0});
    // A quarter turn about z takes the child's local (1, 0, 0) to (0, 1, 0), and adding the
    // parent's position gives (10, 1, 0).
    parent.transform().setEulerAngles({0, 0, 90});
    child.transform().setLocalPosition({1, 0, 0});
    Vector3 p = child.transform().position();
    EXPECT_NEAR(p.x, 10, 1e-5);
    EXPECT_NEAR(p.y, 1, 1e-5);
    // The way back: (10, -2, 0) less the parent's position is (0, -2, 0), and undoing the quarter
    // turn gives local (-2, 0, 0). The child has no rotation of its own, so its world angle is the
    // parent's 90.
    child.transform().setPosition({10, -2, 0});
    EXPECT_NEAR(child.transform().localPosition().x, -2, 1e-5);
    EXPECT_NEAR(child.transform().eulerAngles().z, 90, 1e-3);
}

}  // namespace

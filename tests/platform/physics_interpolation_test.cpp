#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/camera/camera.h"
#include "platform/camera/screen.h"
#include "platform/core/game_object.h"
#include "platform/physics/physics.h"
#include "platform/render/screenshot.h"
#include "platform/render/world_renderers.h"
#include "tests/common/engine_test.h"
#include "tests/common/game_run.h"

using namespace pf;

namespace {

// Notes where its object stands while it is being drawn.
struct PoseProbe : Drawable {
    std::vector<Vector3> positions;
    std::vector<float> angles;
    void draw(DrawContext&) override {
        positions.push_back(transform().position());
        angles.push_back(transform().eulerAngles().z);
    }
};

class PosesBetweenStepsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Screen::setSize(1280, 720);
        GameObject& cam = GameObject::Create("Camera");
        cam.setTag("MainCamera");
        cam.transform().setPosition({0, 0, -10});
        cam.AddComponent<Camera>().orthographicSize = 10;
    }
    static GameObject& disc(const char* name, Vector2 at, float radius = 0.5f) {
        GameObject& go = GameObject::Create(name);
        go.transform().setPosition({at.x, at.y, -0.5f});
        go.AddComponent<CircleCollider>().setRadius(radius);
        go.AddComponent<Rigidbody>();
        auto& look = go.AddComponent<ShapeRenderer>();
        look.radius = radius;
        return go;
    }
    static void draw() {
        std::string error;
        ASSERT_TRUE(renderToTexture(160, 90, &error)) << error;
    }
};

TEST_F(PosesBetweenStepsTest, MotionIsDrawnEvenlyAtSixtyFramesAgainstFiftySteps) {
    GameObject& go = disc("Disc", {-5, 0});
    auto& body = *go.GetComponent<Rigidbody>();
    body.setAngularDrag(0);
    body.setVelocity({6, 0, 0});
    body.setAngularVelocity({0, 0, 3});
    auto& probe = GameObject::Create("Probe", &go.transform()).AddComponent<PoseProbe>();
    for (int i = 0; i < 30; ++i) {
        frames(1);
        draw();
        // Never ahead of the simulation, and less than a step behind it.
        float lag = go.transform().position().x - probe.positions.back().x;
        EXPECT_GE(lag, -1e-5f);
        EXPECT_LE(lag, 6 * 0.02f + 1e-4f);
    }
    // Without the in-between poses every fifth step of 0.1 would be 0.12 or 0.
    for (std::size_t i = 2; i < probe.positions.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(probe.positions[i].x - probe.positions[i - 1].x, 0.1f, 1e-3f);
        float turn = std::remainder(probe.angles[i] - probe.angles[i - 1], 360.0f);
        EXPECT_NEAR(turn, 3 * 57.29578f / 60, 0.02f);
    }
    EXPECT_FLOAT_EQ(go.transform().position().y, 0) << "the drawn pose was not left behind";
}

TEST_F(PosesBetweenStepsTest, BodiesMovedByCodeAreDrawnWhereTheyStand) {
    GameObject& go = disc("Disc", {0, 0});
    go.GetComponent<Rigidbody>()->setVelocity({6, 0, 0});
    auto& probe = go.AddComponent<PoseProbe>();
    frames(3);
    go.transform().setPosition({4, 2, -0.5f});  // a reset to a spot, as after a goal
    draw();
    EXPECT_FLOAT_EQ(probe.positions.back().x, 4);
    EXPECT_FLOAT_EQ(probe.positions.back().y, 2);
    // The next step starts from the new spot: nothing is drawn sweeping across from the old one.
    frames(2);
    draw();
    EXPECT_GT(probe.positions.back().x, 4);
    EXPECT_LT(probe.positions.back().x, 4.25f);
}

// A real match played twice from the same seed, once with pictures taken during play:
// the flick, the collisions with the ball and the CPU's reply end in the same places.
class DrawnMatch : public gamerun::GameScriptTest {};

TEST_F(DrawnMatch, PicturesTakenDuringPlayLeaveTheMatchUnchanged) {
    auto play = [&](bool pictures) {
        std::string s = "scene Game-v3-sc\nwait 1.2\ndrag PlayerUnit-4 -2.27 1.04 0.2\n";
        // Pictures are slow to take, so a few, each at another point between two steps.
        for (int i = 0; i < 10; ++i) {
            s += "frames " + std::to_string(29 + i % 3) + "\n";
            if (pictures) s += "screenshot " + (dir_ / "frame.png").string() + "\n";
        }
        s += "print object Ball\n";
        for (int u = 1; u <= 5; ++u) {
            const std::string n = std::to_string(u);
            s += "print object PlayerUnit-" + n + "\nprint object Opponent-Player-" + n + "\n";
        }
        std::ofstream(dir_ / "match.script") << s;
        // Only what the script prints: the log's lines differ from run to run.
        const std::string script = (dir_ / "match.script").string();
        const auto r = gamerun::run(gamerun::gameCommand(dataDir(), "--seed 11 --script " + script) + " 2>/dev/null");
        EXPECT_EQ(r.code, 0);
        return r.output;
    };
    const std::string plain = play(false), drawn = play(true);
    EXPECT_TRUE(std::filesystem::exists(dir_ / "frame.png"));
    EXPECT_EQ(plain.find("\"position\":[0.0,-0.8100000023841858"), std::string::npos) << "the ball was hit";
    EXPECT_EQ(plain, drawn);
}

}  // namespace

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "match/aim_power_look.h"
#include "match/pitch_builder.h"
#include "match/player_controller.h"
#include "platform/automation/state_registry.h"
#include "platform/physics/rigidbody.h"
#include "match_fixture.h"
#include "platform/camera/camera.h"
#include "platform/render/world_renderers.h"

using namespace pf;

namespace {

class AimPowerLookTest : public MatchTest {
protected:
    struct Seen {
        bool hint, arrow;
        float length;  // of the pointing arrow, in its own space
        Color colour;
    };
    // Presses on a side A disc through the pointer, pulls by `pull` and reports the aim.
    Seen hold(float pull) {
        GameObject& camObj = GameObject::Create("Camera");
        camObj.setTag("MainCamera");
        camObj.transform().setPosition({0, -1, -10.5f});
        auto& cam = camObj.AddComponent<Camera>();
        cam.orthographicSize = 9.5f;
        unit_ = buildUnits(UnitSide::Player)[3];
        buildAimHelpers();
        frames(1);
        const Vector3 at = unit_->transform().position();
        // Holds a reference to the camera of this scene, so screen_ must not be called after the
        // next engine reset.
        screen_ = [&cam](Vector3 w) { return cam.WorldToScreenPoint(w).xy(); };
        InputEvents::pointerMove(screen_(at));
        InputEvents::pointerDown(screen_(at));
        // The press gets a frame of its own before the pointer moves, so it lands on the disc and
        // the move counts as a pull.
        frames(1);
        end_ = at + Vector3{-pull, 0, 0};
        InputEvents::pointerMove(screen_(end_));
        frames(2);
        auto& body = *findTaggedObject("aimArrowBody")->GetComponent<ShapeRenderer>();
        return {hint().activeSelf(),
                findTaggedObject("aimArrowBody")->activeSelf(), body.to.x - body.from.x, body.color};
    }
    static GameObject& hint() { return GameObject::Find("AimPowerLook")->transform().Find("ShortPull")->gameObject(); }
    void letGo() {
        InputEvents::pointerUp(screen_(end_));
        frames(1);
    }
    GameObject* unit_ = nullptr;
    std::function<Vector2(Vector3)> screen_;
    Vector3 end_;
};

TEST_F(AimPowerLookTest, ShortPullsShowGreyAndKicksGrowAndWarmWithThePull) {
    const float pulls[] = {0.4f, 1.0f, 2.0f, 3.6f};
    // Starts with arrow false, so the first kick is not compared with an empty record.
    Seen last{};
    for (float pull : pulls) {
        SCOPED_TRACE(testing::Message() << "pull " << pull);
        // Removes the previous scene; otherwise the lookups by name and tag could find its
        // objects.
        Engine::get().reset();
        Seen s = hold(pull);
        // Uses the controller's own threshold, so the test follows it if it changes.
        const bool kick = pull >= playerController::kMinPull;
        EXPECT_EQ(s.hint, !kick) << "the grey hint shows exactly while a release would not kick";
        EXPECT_EQ(s.arrow, kick);
        if (kick && last.arrow) {
            EXPECT_GT(s.length, last.length);
            // Warmth is measured as red minus green, which has to rise from one kick to the next.
            EXPECT_GT(s.colour.r - s.colour.g, last.colour.r - last.colour.g) << "warmer";
        }
        letGo();
        EXPECT_FALSE(hint().activeSelf());
        last = s;
    }
    // last now holds the longest pull, 3.6.
    EXPECT_GT(last.colour.r, 0.8f);
    EXPECT_LT(last.colour.g, 0.4f) << "red at the cap";
}

TEST_F(AimPowerLookTest, PowerIsReadBackFromTheArrowScaleSoAReceivedAimShowsItToo) {
    // The scale is logarithmic in the pull, but the fraction is linear from 0.75 to 3: (1.875 -
    // 0.75) / 2.25 = 0.5. A pull of 3 gives log2(2.5) * 6.6 + 1, about 9.72, and longer pulls give
    // the same.
    auto scaleOf = [](float pull) { return std::log2(std::min(pull, 3.0f) * 0.5f + 1) * 2.2f * 3 + 1; };
    EXPECT_NEAR(AimPowerLook::fractionFromArrowScale(scaleOf(0.75f)), 0, 1e-4f);
    EXPECT_NEAR(AimPowerLook::fractionFromArrowScale(scaleOf(1.875f)), 0.5f, 1e-4f);
    EXPECT_NEAR(AimPowerLook::fractionFromArrowScale(scaleOf(3)), 1, 1e-4f);
    EXPECT_NEAR(AimPowerLook::fractionFromArrowScale(-scaleOf(3)), 1, 1e-4f) << "a mirrored scale";
}

}  // namespace

namespace {

// The word and gauge name the kick a release would give, and the dotted line is as long as the
// slide the table's friction allows.
TEST_F(AimPowerLookTest, TheGaugeNamesTheKickAndTheDotsFollowTheSlide) {
    struct Case {
        float pull;
        const char* kick;
    };
    const Case cases[] = {{0.4f, "none"}, {0.755f, "pass"}, {1.5f, "shot"}, {2.8f, "shot"}, {3.6f, "full"}};
    int lastDots = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pull " << c.pull);
        Engine::get().reset();
        hold(c.pull);
        const auto aim = StateRegistry::Take("aim");
        ASSERT_TRUE(aim);
        EXPECT_EQ((*aim)["kick"], c.kick);
        if (std::string(c.kick) != "none") {
            const float power = AimPowerLook::kickPower(c.pull);
            EXPECT_NEAR((*aim)["power"].get<float>(), power, 1e-3f);
            EXPECT_NEAR((*aim)["pathLength"].get<float>(), AimPowerLook::slideDistance(power), 1e-3f);
            EXPECT_GE((*aim)["dots"].get<int>(), lastDots);
            lastDots = (*aim)["dots"].get<int>();
        }
        letGo();
        EXPECT_EQ((*StateRegistry::Take("aim"))["shown"], false);
    }
    EXPECT_GT(lastDots, 10);
}

// The slide the dotted line predicts is the one the pitch gives.
TEST_F(AimPowerLookTest, ThePredictedSlideMatchesAKickOnThePitch) {
    for (float power : {24.5f, 50.0f, 80.3f}) {
        SCOPED_TRACE(power);
        Engine::get().reset();
        GameObject& unit = *buildUnits(UnitSide::Player)[3];
        frames(1);
        const float start = unit.transform().position().x;
        unit.GetComponent<Rigidbody>()->AddForce({power, 0, 0}, ForceMode::Impulse);
        seconds(4);
        const float predicted = AimPowerLook::slideDistance(power);
        EXPECT_NEAR(unit.transform().position().x - start, predicted, 0.04f * predicted + 0.1f);
    }
}

}  // namespace

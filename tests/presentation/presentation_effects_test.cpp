// The sound toggle and the interface effects.
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/log/log.h"
#include "platform/prefs/player_prefs.h"
#include "catalogue/global_game_settings.h"
#include "platform/render/world_renderers.h"
#include "presentation/effects/ui_effects.h"
#include "presentation/screens/soccer_field_bg_controller.h"
#include "presentation/sound/mute_manager.h"

using namespace pf;

namespace {

class PresentationTest : public ::testing::Test {
protected:
    // The folder must exist before the preferences are pointed at it. The process id in its name
    // keeps test programs running at the same time from sharing stored keys.
    void SetUp() override {
        log::setConsoleEnabled(false);
        Engine::get().reset();
        Time::setTimeScale(1);
        folder_ = std::filesystem::temp_directory_path() / ("pf-presentation-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
        PlayerPrefs::ResetForTests(folder_.string());
    }
    // The preferences are moved off the folder before it is deleted. Volume and time scale are
    // global, so they go back to 1 for whatever test runs next.
    void TearDown() override {
        Engine::get().reset();
        PlayerPrefs::ResetForTests("");
        std::filesystem::remove_all(folder_);
        AudioListener::setVolume(1);
        Time::setTimeScale(1);
        log::setConsoleEnabled(true);
    }
    // At the default step 50 frames make one second, the unit the tap tests below count in.
    static void frames(int n, float dt = 0.02f) {
        for (int i = 0; i < n; ++i) Engine::get().runFrame(dt);
    }
    std::filesystem::path folder_;
};

TEST_F(PresentationTest, MuteTogglesVolumeButtonsAndTheStoredKey) {
    GameObject& muteButton = GameObject::Create("MuteBtn");
    GameObject& unmuteButton = GameObject::Create("UnmuteBtn");
    MuteManager& sound = MuteManager::Instance();
    sound.setButtons(&muteButton, &unmuteButton);
    // The stored choice is applied in the component's first frame, so nothing can be checked
    // before it.
    frames(1);
    EXPECT_EQ(AudioListener::volume(), 1) << "absent key: sound on";

    sound.Mute();
    // The default of -1 tells a missing key from a stored 0. Muted is stored as 1, sound on as 0.
    EXPECT_EQ(PlayerPrefs::GetInt("Mute", -1), 1);
    EXPECT_EQ(AudioListener::volume(), 0);
    // Only the button for the opposite action is shown: while muted, that is the unmute button.
    EXPECT_FALSE(muteButton.activeSelf());
    EXPECT_TRUE(unmuteButton.activeSelf());

    // A pause silences everything; re-applying brings back the stored choice, muted included.
    AudioListener::setVolume(0);
    sound.Unmute();
    EXPECT_EQ(PlayerPrefs::GetInt("Mute", -1), 0);
    EXPECT_EQ(AudioListener::volume(), 1);
    EXPECT_TRUE(muteButton.activeSelf());
    EXPECT_FALSE(unmuteButton.activeSelf());
    AudioListener::setVolume(0);
    MuteManager::ReapplyStoredSetting();
    EXPECT_EQ(AudioListener::volume(), 1);
}

TEST_F(PresentationTest, StoredMuteIsAppliedOnStartAndWithoutAnInstance) {
    PlayerPrefs::SetInt("Mute", 1);
    // Static, so it works from the stored key with no MuteManager in the scene.
    MuteManager::ReapplyStoredSetting();
    EXPECT_EQ(AudioListener::volume(), 0);
    // Turned up again so that the zero below can only come from the new component's start.
    AudioListener::setVolume(1);
    GameObject::Create("Sound").AddComponent<MuteManager>();
    frames(1);
    EXPECT_EQ(AudioListener::volume(), 0);
    ASSERT_NE(MuteManager::instance(), nullptr);
    EXPECT_TRUE(MuteManager::instance()->isMuted());
}

TEST_F(PresentationTest, TapEffectRefusesTapsForASecondAfterStartAndAfterEachTap) {
    GameObject& button = GameObject::Create("Button");
    button.transform().setLocalScale({2, 2, 1});
    auto& effect = button.AddComponent<ButtonTapEffect>();
    frames(1);
    EXPECT_FALSE(effect.onTap()) << "too soon after start";
    // 49 frames of 0.02 have now run. The three after the next refusal bring it to 1.04 s and the
    // tap is accepted, so a refused tap does not restart the wait.
    frames(48);  // 0.98 s
    EXPECT_FALSE(effect.onTap());
    frames(3);
    ASSERT_TRUE(effect.onTap());

    // Shrinks towards 0.85 and comes back to its starting scale; z untouched.
    frames(3);
    const Vector3 pressed = button.transform().localScale();
    EXPECT_LT(pressed.x, 2);
    // The effect multiplies the button's own scale, so the lowest value is 2 * 0.85 = 1.7, less a
    // little for rounding.
    EXPECT_GE(pressed.x, 2 * 0.85f - 1e-4f);
    EXPECT_EQ(pressed.z, 1);
    EXPECT_FALSE(effect.onTap()) << "one tap a second";
    // 23 frames after the tap, or 0.46 s, the animation is over although taps are still refused.
    // The 30 frames that follow bring the time since the tap to 1.06 s.
    frames(20);
    EXPECT_FLOAT_EQ(button.transform().localScale().x, 2);
    frames(30);
    EXPECT_TRUE(effect.onTap());
}

TEST_F(PresentationTest, EffectsKeepMovingWhileTheGameIsPaused) {
    GameObject& button = GameObject::Create("Button");
    auto& effect = button.AddComponent<ButtonTapEffect>();
    GameObject& deco = GameObject::Create("Deco");
    deco.AddComponent<SceneEffects>();
    frames(1);
    Time::setTimeScale(0);
    // 1.1 s of frames at time scale 0. The wait after start can only run out if the effect counts
    // unscaled time.
    frames(55);
    EXPECT_TRUE(effect.onTap()) << "a pause page's buttons still answer";
    // The breathing must swing all the way out, not stall at its start.
    float biggest = 0;
    // Keeps the largest scale seen over 1.2 s, so the check does not depend on where in its swing
    // the breathing happens to be.
    for (int i = 0; i < 60; ++i) {
        frames(1);
        biggest = std::max(biggest, deco.transform().localScale().x);
    }
    EXPECT_GT(biggest, 1.18f);
}

TEST_F(PresentationTest, AtlasFramesWalkColumnsThenRowsFromTheTop) {
    struct Case {
        int index;
        Rect expected;
    };
    // Index 5 in four columns and two rows is column 1, row 1: x = 1 * 0.25 and y = 1 * 0.5. The
    // results are fractions of the texture.
    for (const Case& c : {Case{0, {0, 0, 0.25f, 0.5f}}, Case{3, {0.75f, 0, 0.25f, 0.5f}},
                          Case{5, {0.25f, 0.5f, 0.25f, 0.5f}}}) {
        Rect r = AnimatedAtlas::frameRect(c.index, 4, 2);
        EXPECT_FLOAT_EQ(r.x, c.expected.x) << c.index;
        EXPECT_FLOAT_EQ(r.y, c.expected.y) << c.index;
        EXPECT_FLOAT_EQ(r.width, c.expected.width) << c.index;
        EXPECT_FLOAT_EQ(r.height, c.expected.height) << c.index;
    }
}

// One choice of pitch for every screen: the stored one (a stale index gives the first), or the one
// the scene already built its other parts from.
TEST_F(PresentationTest, PitchSurfaceShowsTheStoredFieldOrTheSceneChoice) {
    const auto& fields = GlobalGameSettings::Instance().availableFields;
    // The preset case needs a second field that differs from the default one.
    ASSERT_GE(fields.size(), 2u);
    struct Case {
        int stored;
        const FieldObject* preset;
        size_t shown;
    };
    // 99 and -1 lie outside the list at either end and give the first field. The last case stores
    // 0 but presets the second field, and the preset wins.
    for (Case c : {Case{1, nullptr, 1}, Case{99, nullptr, 0}, Case{-1, nullptr, 0}, Case{0, &fields[1], 1}}) {
        SCOPED_TRACE(c.stored);
        PlayerPrefs::SetInt("GameField", c.stored);
        GameObject& pitch = GameObject::Create("Pitch");
        auto& sprite = pitch.AddComponent<SpriteRenderer>();
        // The preset is set before the first frame, in which the controller picks its field.
        pitch.AddComponent<SoccerFieldBgController>().field = c.preset;
        frames(1);
        EXPECT_EQ(sprite.texture, fields[c.shown].fieldRealImage);
        // chooseField looks at the stored index alone: in the last case it still returns the first
        // field while the pitch shows the second.
        EXPECT_EQ(SoccerFieldBgController::chooseField(), c.stored == 1 ? &fields[1] : &fields[0]);
        // The extra frame lets the destruction take effect before the next case builds its own
        // pitch.
        GameObject::Destroy(&pitch);
        frames(1);
    }
}

}  // namespace

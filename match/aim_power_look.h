#pragma once
// How the aim shows the power of a pull: the pointing arrow grows and warms from green through
// yellow to red as the pull nears the cap, the arrow under the disc and the power circle take
// the same colour, and a pull still too short to kick shows as a grey stub and ring around the
// disc. It reads what the flick control leaves on the aim helpers, so an aim received from the
// other device shows its power too. The player's own pull also gets a gauge of segments around
// the disc (a pass's share in blue, a mark where a pass turns into a shot, all of it pulsing at
// the cap), a word for the kick it will be, and a dotted line of where the disc will head.
#include <nlohmann/json_fwd.hpp>

#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace pf {
class GameObject;
class ShapeRenderer;
class WorldText;
}  // namespace pf

// The aim's power look, an object of the match scene ("AimPowerLook").
pf::GameObject& buildAimPowerLook();

class AimPowerLook : public pf::Component {
public:
    // Colour of a pull, from 0 (the shortest kick) to 1 (the cap).
    static pf::Color powerColour(float fraction);
    // Share of the cap a pull has reached, read back from the scale the aim gave its arrow.
    static float fractionFromArrowScale(float scale);
    // The kick a pull of `pull` world units gives, as the flick control applies it.
    static float kickPower(float pull);
    // How far a disc kicked with `power` slides before the table stops it (world units).
    static float slideDistance(float power);

    static constexpr int kGaugeSegments = 32;
    static constexpr int kPathDots = 22;

    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    friend pf::GameObject& buildAimPowerLook();
    void showPower();
    void showShortPull();
    void showGaugeAndPath();
    void hideGaugeAndPath();
    nlohmann::json stateSnapshot() const;

    pf::GameObject* arrowPlane_ = nullptr;
    pf::GameObject* shootCircle_ = nullptr;
    pf::GameObject* arrowBody_ = nullptr;
    pf::GameObject* follower_ = nullptr;
    pf::GameObject* shortPull_ = nullptr;  // child: the grey stub and ring
    pf::ShapeRenderer* stub_ = nullptr;
    pf::ShapeRenderer* stubRing_ = nullptr;
    pf::GameObject* gauge_ = nullptr;  // child: segments, threshold mark, cap ring and word
    std::vector<pf::ShapeRenderer*> segments_;
    pf::ShapeRenderer* thresholdMark_ = nullptr;
    pf::ShapeRenderer* capRing_ = nullptr;
    pf::WorldText* word_ = nullptr;
    pf::GameObject* path_ = nullptr;  // child: the dotted line
    std::vector<pf::ShapeRenderer*> dots_;
    // What the player's aim shows now, for automation.
    float shownPower_ = 0, shownPath_ = 0;
    bool shownShot_ = false, shownFull_ = false;
    int shownDots_ = 0;
};

#pragma once
// How the aim shows the power of a pull: the pointing arrow grows and warms from green through
// yellow to red as the pull nears the cap, the arrow under the disc and the power circle take
// the same colour, and a pull still too short to kick shows as a grey stub and ring around the
// disc. It reads what the flick control leaves on the aim helpers, so an aim received from the
// other device shows its power too.
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace pf {
class GameObject;
class ShapeRenderer;
}  // namespace pf

// The aim's power look, an object of the match scene ("AimPowerLook").
pf::GameObject& buildAimPowerLook();

class AimPowerLook : public pf::Component {
public:
    // Colour of a pull, from 0 (the shortest kick) to 1 (the cap).
    static pf::Color powerColour(float fraction);
    // Share of the cap a pull has reached, read back from the scale the aim gave its arrow.
    static float fractionFromArrowScale(float scale);

    void Start() override;
    void LateUpdate() override;

private:
    friend pf::GameObject& buildAimPowerLook();
    void showPower();
    void showShortPull();

    pf::GameObject* arrowPlane_ = nullptr;
    pf::GameObject* shootCircle_ = nullptr;
    pf::GameObject* arrowBody_ = nullptr;
    pf::GameObject* follower_ = nullptr;
    pf::GameObject* shortPull_ = nullptr;  // child: the grey stub and ring
    pf::ShapeRenderer* stub_ = nullptr;
    pf::ShapeRenderer* stubRing_ = nullptr;
};

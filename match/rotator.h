#pragma once
// Decoration that turns about its z axis with the game clock.
#include "platform/core/component.h"

class Rotator : public pf::Component {
public:
    float speed = 40;  // degrees per second
    float dir = 1;

    void Update() override;
};

#pragma once
// Keeps the pull helper under the pointer, on the table plane.
#include "platform/core/component.h"
#include "platform/core/math.h"

class mouseFollow : public pf::Component {
public:
    float zOffset = -0.5f;
    pf::Vector3 tmpPosition;

    void Start() override;
    void Update() override;
};

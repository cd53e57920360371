#pragma once
// Engine-internal: the clocks behind Time, advanced by the frame loop.
#include <cstdint>

namespace pf::detail {

struct TimeState {
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    double time = 0;
    double unscaledTime = 0;
    float timeScale = 1;
    bool inFixedStep = false;
    uint64_t frameCount = 0;
    int targetFrameRate = 60;
};

TimeState& timeState();

}  // namespace pf::detail

#pragma once
// Frame time as the game sees it. Fed by the engine once per frame; inside FixedUpdate and
// physics callbacks deltaTime() is the fixed step.
#include <cstdint>

namespace pf {

class Time {
public:
    static float deltaTime();
    static float unscaledDeltaTime();
    // Scaled seconds since start.
    static float time();
    // Unscaled seconds since start: advances with frame time, whatever the time scale.
    static float unscaledTime();
    static float realtimeSinceStartup() { return unscaledTime(); }
    static float timeScale();
    static void setTimeScale(float scale);
    static float fixedDeltaTime() { return 0.02f; }
    static uint64_t frameCount();
    // Frames per second the windowed loop is capped to (0: uncapped).
    static int targetFrameRate();
    static void setTargetFrameRate(int fps);
};

}  // namespace pf

/*
 * Answers the game's time queries from one shared TimeState, which the routine waits also read
 * through the detail clocks. Those clocks return double, while Time narrows the same values to
 * float.
 */
#include "platform/core/time.h"

#include <algorithm>

#include "platform/core/detail/time_state.h"
#include "platform/core/routine.h"

namespace pf {

namespace detail {
TimeState& timeState() {
    static TimeState s;
    return s;
}
double scaledClock() { return timeState().time; }
double realClock() { return timeState().unscaledTime; }
uint64_t frameClock() { return timeState().frameCount; }
}  // namespace detail

float Time::deltaTime() {
    auto& s = detail::timeState();
    // In a fixed step this is 0.02 whatever the frame took.
    return s.inFixedStep ? fixedDeltaTime() : s.deltaTime;
}
float Time::unscaledDeltaTime() { return detail::timeState().unscaledDeltaTime; }
float Time::time() { return static_cast<float>(detail::timeState().time); }
float Time::unscaledTime() { return static_cast<float>(detail::timeState().unscaledTime); }
float Time::timeScale() { return detail::timeState().timeScale; }
// Negative scales become 0, so scaling can pause time but not reverse it.
void Time::setTimeScale(float scale) { detail::timeState().timeScale = std::max(0.0f, scale); }
uint64_t Time::frameCount() { return detail::timeState().frameCount; }
int Time::targetFrameRate() { return detail::timeState().targetFrameRate; }
// A negative rate becomes 0, meaning uncapped.
void Time::setTargetFrameRate(int fps) { detail::timeState().targetFrameRate = std::max(0, fps); }

}  // namespace pf

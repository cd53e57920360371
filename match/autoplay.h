#pragma once
// A built-in player for side A: it flicks through real pointer drags on the main camera, as a
// person would, so whole matches run unattended for demos, soak runs and benchmarks.
#include "platform/core/component.h"
#include "platform/core/math.h"

class AutoplayDriver : public pf::Component {
public:
    static constexpr float kThinkTime = 0.8f;  // after the turn opens, so units have settled
    static constexpr float kPull = 2.6f;       // most of the longest pull (3)
    static constexpr int kDragFrames = 6;
    static constexpr float kPenaltyOffset = 0.3f;  // world units beside the ball's centre

    // Whether the driver of this run is on; it lives across scenes on the object "Autoplay".
    static bool enabled();
    static void setEnabled(bool on);

    void Update() override;

    // Where to drag from and to for the unit at `unit` to send the ball at `ball` towards the
    // goal side B defends (positive x): pull away from the ball.
    static pf::Vector3 pullPoint(pf::Vector3 unit, pf::Vector3 ball, float pull);

private:
    pf::Routine flick(pf::Vector3 from, pf::Vector3 to);
    bool on_ = false;
    float readySince_ = -1;
    bool dragging_ = false;
};

// Registers the script command "autoplay on|off" and applies `enabled` (the --autoplay flag).
void installAutoplay(bool enabled);

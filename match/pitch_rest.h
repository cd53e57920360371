#pragma once
// Whether a flick has played out: every body on the pitch slow enough, for long enough.
class MatchContext;

class PitchRest {
public:
    static constexpr float kLinearSpeed = 0.05f;   // units/s
    static constexpr float kAngularSpeed = 0.1f;   // rad/s
    static constexpr float kHeldFor = 0.3f;        // s every body must stay under both

    // Call once a frame with that frame's time; true once the pitch has rested long enough.
    bool settled(const MatchContext& match, float deltaTime);
    // Every unit and the ball under both speeds right now.
    static bool atRest(const MatchContext& match);

private:
    float restingFor_ = 0;
};

// Whether quick turns mean anything in this match: crazy mode and a penalty series keep their
// own timing.
bool quickTurnsMatter(const MatchContext& match);

// Whether this flick's turn may pass as soon as the pitch rests: the setting (online the host's),
// and never in crazy mode or a penalty series, which keep their own timing.
bool quickTurnsApply(const MatchContext& match);

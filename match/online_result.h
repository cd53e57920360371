#pragma once
// How an online match ends the same way on both devices. Both clocks follow one shared whistle
// on the room service's clock; the other player going counts as a forfeit only when it happened
// before that whistle, so a device that leaves after its own final whistle never hands the
// other a win the score did not give.
#include <optional>

class MatchContext;

namespace online_result {

// The whistle on the service's clock (seconds): when the host stored its clock, plus the time
// it had left then. The host's "storeTime" and "gameTimer", read the same way on both devices.
inline double whistleAt(double storeTime, float hostGameTimer) { return storeTime + static_cast<double>(hostGameTimer); }

// Seconds between an online match's final whistle and its result: a goal the other device
// decided before its own whistle arrives within them and still counts.
inline constexpr float kResultSettleSeconds = 0.75f;

// A goal message from the other device. Past the whistle, while the result waits, it is counted
// as it stands (no goal sequence); true when it was taken that way.
bool countLateGoal(MatchContext& match, bool scoredBySideA);

// Whether the other player going at `goneAt` (the service's clock) is a forfeit. An unknown
// whistle (the clock has not come from the host yet) is still ahead.
inline bool goneBeforeWhistle(double goneAt, std::optional<double> whistle) { return !whistle || goneAt < *whistle; }

// Seconds left on the shared clock at `networkTimeNow`, never below zero.
inline float secondsLeft(double whistle, double networkTimeNow) {
    const double left = whistle - networkTimeNow;
    return left > 0 ? static_cast<float>(left) : 0.0f;
}

// The other player is gone for good at `goneAt` (the service's clock). Before the whistle the
// stayer wins by forfeit; after it the score both devices had stands. Either way a match still
// running ends on the next frame. The one way the match learns that the other player is gone.
void opponentGone(MatchContext& match, double goneAt);

// The shared clock is known from now on (both devices, whenever the host stores it again).
void setWhistle(MatchContext& match, double storeTime, float hostGameTimer);

// This frame's clock of an online match, taken from the shared whistle when it is known, so a
// device that ran slow (a stalled frame, a busy machine) whistles with the other.
void followSharedClock(MatchContext& match, double networkTimeNow);

}  // namespace online_result

#include "match/online_result.h"

#include "match/match_context.h"
#include "platform/log/log.h"

namespace online_result {

void opponentGone(MatchContext& match, double goneAt) {
    MatchState& s = match.state;
    s.opponentDisconnected = true;
    // After this device's own whistle the result is already recorded and final.
    if (s.gameIsFinished) return;
    s.opponentForfeited = s.isOnline && goneBeforeWhistle(goneAt, match.online.whistleAt);
    pf::log::infof("The other player is gone {} the final whistle", s.opponentForfeited ? "before" : "after");
    s.gameTimer = 0;
}

bool countLateGoal(MatchContext& match, bool scoredBySideA) {
    MatchState& s = match.state;
    if (!s.isOnline || !s.gameIsFinished || s.resultRecorded) return false;
    ++(scoredBySideA ? s.playerGoals : s.opponentGoals);
    pf::log::info("A goal of the other device's last shot counted after the whistle");
    return true;
}

void setWhistle(MatchContext& match, double storeTime, float hostGameTimer) {
    match.online.whistleAt = whistleAt(storeTime, hostGameTimer);
}

void followSharedClock(MatchContext& match, double networkTimeNow) {
    const MatchState& s = match.state;
    if (!s.isOnline || !match.online.whistleAt || networkTimeNow <= 0) return;
    // A match being ended by a departure or a lost link keeps the zero it was given.
    if (s.opponentDisconnected || s.disconnectedRelay) return;
    match.state.gameTimer = secondsLeft(*match.online.whistleAt, networkTimeNow);
}

}  // namespace online_result

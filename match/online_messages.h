#pragma once
// The in-match messages between two devices: event codes, and the rules that do not depend on a
// scene (the correction lead, the clock start, the turn reconciliation).
#include <cstdint>

namespace online_codes {
inline constexpr uint8_t kShowArrow = 1;    // 7 x Vector3 of the aim graphics
inline constexpr uint8_t kHideArrow = 2;    // nothing
inline constexpr uint8_t kShoot = 3;        // reserved, never sent
inline constexpr uint8_t kFixBall = 4;      // ball velocity, position, sender's round trip (ms)
inline constexpr uint8_t kUnitPos = 5;      // unit velocity, position, name, sender's round trip (ms)
inline constexpr uint8_t kPostShoot = 6;    // "Player_2"
inline constexpr uint8_t kTurnChange = 7;   // the sender's myShootTurn after opening a turn
inline constexpr uint8_t kGoal = 8;         // the scorer as the sender names it: "Player" or "Player_2"
inline constexpr uint8_t kShotSnapshot = 9; // ball position and velocity, then [name, position, velocity] per unit
// After a lost connection, the device holding the turn sends the whole match as it stands:
// [ball position, ball velocity, units (the three parts of 9), its goals, the other's goals,
//  clock seconds, whether it holds the turn, host's formation, guest's formation,
//  [its passes, shots, shots on goal, the other's three], golden goal]
inline constexpr uint8_t kResumeState = 10;
// "I am back": the other device resumes too (sending its state if it holds the turn), for a
// link that went quiet and came back without the service noticing. Nothing.
inline constexpr uint8_t kResumeAsk = 11;
}  // namespace online_codes

// Seconds a received state is advanced by: half of each side's round trip, averaged.
inline float correctionLead(int ownRoundTripMs, int senderRoundTripMs) {
    return (static_cast<float>(ownRoundTripMs) / 2.0f + static_cast<float>(senderRoundTripMs) / 2.0f) / 2000.0f;
}

// The guest's clock: the host's match length less the time since the host stored it.
inline float clockFromRoom(float hostGameTimer, double storeTime, double networkTimeNow) {
    return hostGameTimer - static_cast<float>(networkTimeNow - storeTime);
}

// What a device does with the other's turn message. Both devices send one whenever they open a
// turn; when both or neither claim the turn, only one of them acts (the guest gives way, the
// host takes it), so two messages crossing on the wire cannot swap the turn back and forth.
enum class TurnFix { None, GiveWay, Take };
inline TurnFix reconcileTurn(bool isHost, bool ownTurn, bool senderTurn) {
    if (senderTurn && ownTurn && !isHost) return TurnFix::GiveWay;
    if (!senderTurn && !ownTurn && isHost) return TurnFix::Take;
    return TurnFix::None;
}

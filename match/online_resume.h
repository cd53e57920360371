#pragma once
// The whole match as one message, for play to go on after a lost connection (event
// kResumeState): the device holding the turn captures it, the other puts everything in place.
#include <nlohmann/json_fwd.hpp>

class GlobalGameManager;
class MatchContext;

namespace online_resume {

nlohmann::json captureResumeState(const MatchContext& match);
// Whether the payload says the sender holds the turn; throws std::exception on a bad shape.
bool senderHoldsTurn(const nlohmann::json& payload);
// Takes the sender's ball, units, score, statistics, clock, formations and turn, advancing its
// clock by `leadSeconds` (the message's way here). Reads everything before it changes anything.
void applyResumeState(MatchContext& match, GlobalGameManager& controller, const nlohmann::json& payload,
                      float leadSeconds);

}  // namespace online_resume

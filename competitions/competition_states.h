#pragma once
// "print state league" and "print state cup" for the automation: the current season or cup
// with its table, rounds and results ({"active": false} without one).
#include <string>

#include <nlohmann/json_fwd.hpp>

struct League;
struct Cup;

void registerCompetitionStates();

nlohmann::json leagueState(const League& league);
nlohmann::json cupState(const Cup& cup);
// The stage a cup round belongs to: "group round 1" ... or "final", "semi-final", ...
std::string cupRoundName(const Cup& cup, int round);

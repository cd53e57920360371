#pragma once
// `pitchflick --simulate league LEAGUE_ID TEAM_ID [--slot N]` and
// `pitchflick --simulate cup CUP_ID TEAM_ID [--slot N]`: builds the season or cup as the
// screens do, plays the player's matches by the same simulation as every other match,
// saves the slot after every round and prints the final table, or the bracket and winner.
#include <string>
#include <vector>

// `args` are the words after --simulate, then "--slot N" when given. Prints to stdout
// (errors to stderr) and returns the exit code: 0 done, 1 the competition could not be
// built or saved, 2 bad arguments.
int runCompetitionSimulation(const std::vector<std::string>& args);

// Lines for the app's usage text.
const char* competitionSimulationUsage();

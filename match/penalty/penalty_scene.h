#pragma once
// The penalty scene "Penalty-sc": the match scene with one disc a side, one goal to shoot at
// (both goal triggers in it), the keeper controls, the hint and the shoot-out board with its
// two rows of five lights.
struct MatchServices;

// `services` are the program's (or a test's) and must outlive every scene built with them.
void buildPenaltyScene(const MatchServices& services);
void registerPenaltyScene(const MatchServices& services);

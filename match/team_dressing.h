#pragma once
// Puts the catalogue's teams on the discs: each unit shows its team's logo (side A's with the
// match's ring), and the match reports the teams' names.
struct MatchServices;
void installTeamDressing(MatchServices& services);

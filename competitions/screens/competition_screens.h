#pragma once
// Registers the league and cup scenes, the challenge board and their automation states.
void registerCompetitionScreens();

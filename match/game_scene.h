#pragma once
// The match scene "Game-v3-sc": pitch, stadium, units, ball, score board and the controller.
struct MatchServices;

// `services` are the program's (or a test's) and must outlive every match scene built with them.
void buildGameScene(const MatchServices& services);
void registerGameScene(const MatchServices& services);

#pragma once
// The one-against-one scene "1v1": the match scene with one disc a side.
struct MatchServices;

// `services` are the program's (or a test's) and must outlive every match scene built with them.
void buildOneVsOneScene(const MatchServices& services);
void registerOneVsOneScene(const MatchServices& services);

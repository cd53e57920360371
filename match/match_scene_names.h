/*
 * Holds the scene names as shared constants, so that registering a scene and checking which one is
 * running use the same spelling.
 */
#pragma once
// Scene names the match loads or checks.
inline constexpr const char* kGameScene = "Game-v3-sc";
inline constexpr const char* kPenaltyScene = "Penalty-sc";
inline constexpr const char* kOneVsOneScene = "1v1";
inline constexpr const char* kMenuScene = "Menu-sc";
inline constexpr const char* kLeagueTableScene = "LeagueTable-sc";
inline constexpr const char* kCupTableScene = "CupTable-sc";
inline constexpr const char* kTournamentScene = "Tournament-sc";

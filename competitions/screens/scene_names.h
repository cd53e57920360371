/*
 * Holds the scene names as shared constants, such as those the save-slot popup passes to
 * SceneManager::LoadScene; being inline, each has one definition across all sources that include
 * it.
 */
#pragma once
// The scenes of the competitions and the ones they lead to.
namespace comps {
inline constexpr const char* kMenuScene = "Menu-sc";
inline constexpr const char* kConfigScene = "Config-sc";
inline constexpr const char* kGameScene = "Game-v3-sc";
// The popup opens these two setup scenes after storing the chosen slot.
inline constexpr const char* kLeagueConfigScene = "LeagueConfig-sc";
inline constexpr const char* kCupConfigScene = "CupConfig-sc";
inline constexpr const char* kLeagueTableScene = "LeagueTable-sc";
inline constexpr const char* kCupTableScene = "CupTable-sc";
inline constexpr const char* kNextMatchScene = "NextMatch-sc";
inline constexpr const char* kChallengesScene = "Challenges-sc";
inline constexpr const char* kTeamEditorScene = "TeamEditor";
inline constexpr const char* kTournamentScene = "Tournament-sc";
}  // namespace comps

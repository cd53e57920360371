#pragma once
// The scenes of the menus: the first scene, the main menu and the match configuration.
namespace menus {
inline constexpr const char* kFirstScene = "Init-sc";
inline constexpr const char* kMenuScene = "Menu-sc";
inline constexpr const char* kConfigScene = "Config-sc";
}  // namespace menus

inline constexpr const char* kFirstScene = menus::kFirstScene;

void registerMenuScenes();

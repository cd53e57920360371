#pragma once
// The editor scene, and its automation topics "editor" (the screen) and "teameditor" (the store).
namespace editor {

inline constexpr const char* kTeamEditorScene = "TeamEditor";

void registerEditorScenes();

}  // namespace editor

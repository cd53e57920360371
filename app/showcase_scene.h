#pragma once
// A developer scene that shows the engine's pieces together: camera, physics discs, widgets.
namespace pitchflick {
inline constexpr const char* kShowcaseScene = "Showcase-sc";
void buildShowcaseScene();
}  // namespace pitchflick

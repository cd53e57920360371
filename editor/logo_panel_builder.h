#pragma once
// Builds the logo panel (adjuster, zoom buttons, the three picture sources) and the picture
// browser on a popup layer of the editor screen.
#include "editor/image_search.h"
#include "platform/core/transform.h"

namespace editor {

class ImageAdjuster;

inline constexpr const char* kLogoFrameAsset = "editor/logo_frame.png";

// `functions` is the cloud's callable functions, or empty when the game has none.
ImageAdjuster& buildLogoPanel(pf::Transform& popups, CallFunction functions);

}  // namespace editor

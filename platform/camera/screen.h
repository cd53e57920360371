#pragma once
// The window and the 1280x720 reference canvas letterboxed inside it.
#include "platform/core/math.h"

namespace pf {

class Screen {
public:
    static constexpr float kReferenceWidth = 1280;
    static constexpr float kReferenceHeight = 720;

    static int width();
    static int height();
    static void setSize(int width, int height);
    // The canvas area in window pixels: the largest 16:9 rectangle, centred.
    static Rect canvasViewport();
    // Window pixels <-> reference canvas units (origin top-left, y down).
    static Vector2 screenToCanvas(Vector2 windowPixels);
    static Vector2 canvasToScreen(Vector2 canvasPoint);
};

}  // namespace pf

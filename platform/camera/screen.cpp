/*
 * Holds the window size and maps points through a viewport computed afresh on each call, so a
 * resize applies at once.
 */
#include "platform/camera/screen.h"

#include <algorithm>

namespace pf {

namespace {
int gWidth = 1280;
int gHeight = 720;
}  // namespace

int Screen::width() { return gWidth; }
int Screen::height() { return gHeight; }
void Screen::setSize(int w, int h) {
    // A minimum of 1 keeps the viewport from becoming zero, which screenToCanvas divides by.
    gWidth = std::max(1, w);
    gHeight = std::max(1, h);
}

Rect Screen::canvasViewport() {
    // The smaller ratio fits both ways: 1600x720 gives scale 1 and 160-pixel side bars.
    float scale = std::min(gWidth / kReferenceWidth, gHeight / kReferenceHeight);
    float w = kReferenceWidth * scale, h = kReferenceHeight * scale;
    return {(gWidth - w) * 0.5f, (gHeight - h) * 0.5f, w, h};
}

Vector2 Screen::screenToCanvas(Vector2 p) {
    Rect v = canvasViewport();
    return {(p.x - v.x) / v.width * kReferenceWidth, (p.y - v.y) / v.height * kReferenceHeight};
}

Vector2 Screen::canvasToScreen(Vector2 c) {
    Rect v = canvasViewport();
    return {v.x + c.x / kReferenceWidth * v.width, v.y + c.y / kReferenceHeight * v.height};
}

}  // namespace pf

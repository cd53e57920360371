#pragma once
// The game window: one resizable SDL window with a renderer, its events fed into the engine's
// input stream, and the windowed frame loop.
#include <functional>
#include <string>

#include "platform/core/math.h"
#include "platform/input/input.h"

union SDL_Event;
struct SDL_Window;
struct SDL_Renderer;

namespace pf {

class Renderer;

class Window {
public:
    static constexpr int kMinWidth = 640;
    static constexpr int kMinHeight = 360;

    // Opens the window (accelerated vsync renderer when there is one, else software) and starts
    // text input. False without a display, with SDL's reason in `error`.
    static bool open(const std::string& title, int width = 1280, int height = 720, std::string* error = nullptr);
    static void close();
    static bool isOpen();

    // Feeds every pending SDL event to the input stream; keeps Screen at the drawable size.
    static void pumpEvents();
    // Renders the scene and presents it.
    static void renderFrame();
    // Frames until the engine is asked to quit: events, a frame with the real elapsed time,
    // render, present, `afterFrame` (when given), and a wait down to Time::targetFrameRate().
    static void runLoop(const std::function<void()>& afterFrame = {});

    static void toggleFullscreen();
    static bool vsync();
    static SDL_Window* sdlWindow();
    static SDL_Renderer* sdlRenderer();
    static Renderer* renderer();
};

namespace window_detail {
// SDL key code -> engine key; KeyCode::None for keys the game does not use.
KeyCode keyFromSdl(int sdlKeycode);
// SDL mouse button -> engine button (0 left, 1 right, 2 middle); -1 for others.
int buttonFromSdl(int sdlButton);
// One event into the input stream. `pixelsPerPoint` maps window coordinates to drawable pixels
// (above 1 on high-DPI displays); `drawableSize` scales normalised finger positions.
// Returns true when the event was F11 (the caller toggles fullscreen).
bool translateEvent(const SDL_Event& e, Vector2 pixelsPerPoint, Vector2 drawableSize);
}  // namespace window_detail

}  // namespace pf

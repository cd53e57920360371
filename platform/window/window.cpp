/*
 * Owns one SDL window and its renderer in a shared State and drives the windowed frame loop from
 * them. open() has to succeed first; without it pumpEvents(), renderFrame() and runLoop() return
 * at once. In a turn of the loop, SDL events pass through translateEvent() into InputEvents, the
 * engine runs its frame on that input, and renderFrame() draws and presents the result. Pointer
 * positions are converted from window points to drawable pixels on the way, the unit Screen is
 * kept in, so the scale is measured again when the size may have changed.
 */
#include "platform/window/window.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/camera/screen.h"
#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "platform/log/log.h"
#include "platform/render/renderer.h"

namespace pf {
namespace {

// A non-null window is the test for being open. open() leaves window, sdl and renderer all set on
// success, and puts window back to null if no SDL renderer can be made.
struct State {
    SDL_Window* window = nullptr;
    SDL_Renderer* sdl = nullptr;
    std::unique_ptr<Renderer> renderer;
    bool vsync = false;
};

State& st() {
    static State s;
    return s;
}

// Drawable pixels per window point (above 1 on high-DPI displays), and the drawable size.
void metrics(Vector2& pixelsPerPoint, Vector2& drawable) {
    int pw = 0, ph = 0, ww = 0, wh = 0;
    SDL_GetRendererOutputSize(st().sdl, &pw, &ph);
    SDL_GetWindowSize(st().window, &ww, &wh);
    drawable = {static_cast<float>(pw), static_cast<float>(ph)};
    // A 1280-point window with a 2560-pixel drawable gives 2. A zero window size gives 1, which
    // avoids dividing by zero.
    pixelsPerPoint = {ww > 0 ? pw / static_cast<float>(ww) : 1.0f, wh > 0 ? ph / static_cast<float>(wh) : 1.0f};
}

// Passes the drawable size to Screen when it is positive and differs from the current one, so a
// failed query or a zero size leaves the last good size standing.
void syncScreenSize() {
    int pw = 0, ph = 0;
    if (st().sdl && SDL_GetRendererOutputSize(st().sdl, &pw, &ph) == 0 && pw > 0 && ph > 0 &&
        (pw != Screen::width() || ph != Screen::height()))
        Screen::setSize(pw, ph);
}

}  // namespace

namespace window_detail {

// Letters and digits are mapped by offset, so KeyCode must keep A to Z and Alpha0 to Alpha9
// consecutive: SDLK_c is SDLK_a + 2 and becomes KeyCode::A + 2. Left and right modifiers share one
// engine key, as do the two Returns and keypad Enter.
KeyCode keyFromSdl(int k) {
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
    switch (k) {
        case SDLK_ESCAPE: return KeyCode::Escape;
        case SDLK_RETURN:
        case SDLK_RETURN2:
        case SDLK_KP_ENTER: return KeyCode::Return;
        case SDLK_BACKSPACE: return KeyCode::Backspace;
        case SDLK_DELETE: return KeyCode::Delete;
        case SDLK_TAB: return KeyCode::Tab;
        case SDLK_SPACE: return KeyCode::Space;
        case SDLK_LEFT: return KeyCode::Left;
        case SDLK_RIGHT: return KeyCode::Right;
        case SDLK_UP: return KeyCode::Up;
        case SDLK_DOWN: return KeyCode::Down;
        case SDLK_HOME: return KeyCode::Home;
        case SDLK_END: return KeyCode::End;
        case SDLK_F11: return KeyCode::F11;
        case SDLK_LSHIFT:
        case SDLK_RSHIFT: return KeyCode::LeftShift;
        case SDLK_LCTRL:
        case SDLK_RCTRL: return KeyCode::LeftControl;
        default: return KeyCode::None;
    }
}

int buttonFromSdl(int b) {
    switch (b) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        default: return -1;
    }
}

bool translateEvent(const SDL_Event& e, Vector2 ppp, Vector2 drawable) {
    auto point = [&](float x, float y) { return Vector2{x * ppp.x, y * ppp.y}; };
    // SDL gives finger positions as fractions of the window, so they scale by the drawable size
    // and not by ppp: 0.5 across a 2560-pixel drawable is 1280.
    auto finger = [&](const SDL_TouchFingerEvent& f) { return Vector2{f.x * drawable.x, f.y * drawable.y}; };
    switch (e.type) {
        case SDL_QUIT: Engine::get().requestQuit(); break;
        case SDL_MOUSEMOTION:
            InputEvents::pointerMove(point(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            int b = buttonFromSdl(e.button.button);
            // Side buttons come back as -1 and are dropped here, before they can reach the input
            // stream as a button number.
            if (b < 0) break;
            Vector2 p = point(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            if (e.type == SDL_MOUSEBUTTONDOWN) InputEvents::pointerDown(p, b);
            else InputEvents::pointerUp(p, b);
            break;
        }
        case SDL_MOUSEWHEEL: {
            // With flipped scrolling SDL reports the amounts negated, so -1 times -1 restores 1
            // and the engine sees one direction convention.
            float sign = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            InputEvents::wheel({e.wheel.preciseX * sign, e.wheel.preciseY * sign});
            break;
        }
        case SDL_FINGERDOWN: InputEvents::touchDown(static_cast<int>(e.tfinger.fingerId), finger(e.tfinger)); break;
        case SDL_FINGERMOTION: InputEvents::touchMove(static_cast<int>(e.tfinger.fingerId), finger(e.tfinger)); break;
        case SDL_FINGERUP: InputEvents::touchUp(static_cast<int>(e.tfinger.fingerId), finger(e.tfinger)); break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Held keys repeat; the input stream wants one press.
            if (e.key.repeat) break;
            KeyCode k = keyFromSdl(e.key.keysym.sym);
            if (k == KeyCode::None) break;
            if (e.type == SDL_KEYDOWN) InputEvents::keyDown(k);
            else InputEvents::keyUp(k);
            // F11 enters the input stream like other keys, but true is returned for its press
            // alone; answering on the release too would toggle fullscreen straight back.
            return e.type == SDL_KEYDOWN && k == KeyCode::F11;
        }
        case SDL_TEXTINPUT: InputEvents::text(e.text.text); break;
        case SDL_DROPFILE:
            if (e.drop.file) {
                InputEvents::fileDrop(e.drop.file);
                // SDL hands over ownership of the dropped path, so it is freed here, after
                // fileDrop() has had it; the pointer is dead from then on.
                SDL_free(e.drop.file);
            }
            break;
        default: break;
    }
    return false;
}

}  // namespace window_detail

bool Window::open(const std::string& title, int width, int height, std::string* error) {
    State& s = st();
    // A second call while open succeeds without applying the new title or size.
    if (s.window) return true;
    // Reads SDL_GetError() at once, so it has to run before any cleanup call that might replace
    // the message; the failure paths below keep that order.
    auto fail = [&](const std::string& what) {
        std::string msg = what + ": " + SDL_GetError();
        log::error(msg);
        if (error) *error = msg;
        return false;
    };
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return fail("No display could be opened");
    width = std::max(width, kMinWidth);
    height = std::max(height, kMinHeight);
    s.window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!s.window) {
        bool r = fail("The window could not be created");
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return r;
    }
    SDL_SetWindowMinimumSize(s.window, kMinWidth, kMinHeight);
    // Software drawing presents through the window system's own framebuffer: letting SDL put a
    // GL texture behind it costs several milliseconds a frame and twice the memory. A user's
    // environment setting still wins.
    const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    // Has to come before the renderer is created, since that is when the software path sets up its
    // framebuffer.
    if (driver && SDL_strcasecmp(driver, "software") == 0) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    s.sdl = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!s.sdl) {
        log::infof("No accelerated renderer ({}); drawing in software", SDL_GetError());
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        s.sdl = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!s.sdl) {
        bool r = fail("No renderer could be created for the window");
        SDL_DestroyWindow(s.window);
        s.window = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return r;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(s.sdl, &info);
    // Taken from what the renderer reports, not from what was requested: the software fallback
    // asks for no vsync, and a driver may not grant it.
    s.vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    log::infof("Window {}x{} with the {} renderer{}", width, height, info.name ? info.name : "?",
               s.vsync ? ", vsync" : "");
    // Gives Screen its real size before the first frame, which on high-DPI displays is larger than
    // width x height.
    syncScreenSize();
    s.renderer = std::make_unique<Renderer>(s.sdl);
    SDL_StartTextInput();
    return true;
}

void Window::close() {
    State& s = st();
    if (!s.window) return;
    SDL_StopTextInput();
    // Teardown runs in reverse of open(): Renderer was built on the SDL renderer, which in turn
    // belongs to the window, so each goes before what it rests on.
    s.renderer.reset();
    SDL_DestroyRenderer(s.sdl);
    SDL_DestroyWindow(s.window);
    s.sdl = nullptr;
    s.window = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

bool Window::isOpen() { return st().window != nullptr; }
bool Window::vsync() { return st().vsync; }
SDL_Window* Window::sdlWindow() { return st().window; }
SDL_Renderer* Window::sdlRenderer() { return st().sdl; }
Renderer* Window::renderer() { return st().renderer.get(); }

void Window::toggleFullscreen() {
    SDL_Window* w = st().window;
    if (!w) return;
    // SDL's desktop-fullscreen mask includes the plain fullscreen bit, so a window in either mode
    // counts as full and goes back to windowed.
    bool full = (SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    if (SDL_SetWindowFullscreen(w, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
        log::errorf("Fullscreen could not be toggled: {}", SDL_GetError());
    syncScreenSize();
}

void Window::pumpEvents() {
    if (!st().window) return;
    Vector2 ppp, drawable;
    metrics(ppp, drawable);
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_WINDOWEVENT && (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                                          e.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED)) {
            syncScreenSize();
            // Later events in the same queue are already in the new window's scale, so the factors
            // are refreshed here and not just once per pump.
            metrics(ppp, drawable);
            continue;
        }
        if (window_detail::translateEvent(e, ppp, drawable)) {
            toggleFullscreen();
            metrics(ppp, drawable);
        }
    }
}

void Window::renderFrame() {
    State& s = st();
    if (!s.renderer) return;
    syncScreenSize();
    s.renderer->render();
    SDL_RenderPresent(s.sdl);
}

// Each frame's delta runs from one loop start to the next, so it includes drawing, afterFrame and
// the wait. The first delta is close to zero, because last is read just before the loop.
void Window::runLoop(const std::function<void()>& afterFrame) {
    if (!st().window) return;
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    Engine& engine = Engine::get();
    while (!engine.quitRequested()) {
        Uint64 start = SDL_GetPerformanceCounter();
        pumpEvents();
        // A quit event handled just now ends the loop here, before another frame is simulated or
        // drawn.
        if (engine.quitRequested()) break;
        engine.runFrame(static_cast<float>((start - last) / freq));
        last = start;
        renderFrame();
        if (afterFrame) afterFrame();
        // With vsync the present has already waited; this only bites when it did not (or the
        // display refreshes faster than the target).
        if (int fps = Time::targetFrameRate(); fps > 0) {
            // At a target of 60 a frame has about 16.7 ms; if 10 ms are spent, 6.7 remain and
            // SDL_Delay gets 6. Truncating means the request itself never exceeds the time left,
            // and a remainder of 1 ms or less is not slept.
            double remaining = 1.0 / fps - (SDL_GetPerformanceCounter() - start) / freq;
            if (remaining > 0.001) SDL_Delay(static_cast<Uint32>(remaining * 1000.0));
        }
    }
}

}  // namespace pf

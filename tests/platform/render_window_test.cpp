/*
 * Feeds hand-built SDL events through the window layer's translation and checks what Input and
 * Engine report after a frame has run, then opens a real window on SDL's dummy driver. Events go
 * in through send, frame advances the engine so the queued input becomes readable, and the
 * expectations follow. Engine, InputEvents, Screen and Window are global state, so the fixture
 * resets them around each test. The last test also drives the full loop until a quit is requested.
 */
#include "platform/camera/screen.h"
#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/window/window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace pf {
namespace {

class RenderWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::get().reset();
        InputEvents::clear();
        Screen::setSize(1280, 720);
    }
    // The window closes first, while the engine it feeds is still in its test state. Screen is set
    // back last because opening a window changes its size.
    void TearDown() override {
        Window::close();
        InputEvents::clear();
        Engine::get().reset();
        Screen::setSize(1280, 720);
        log::setConsoleEnabled(true);
    }
    // The defaults describe a plain display with one pixel per point, so a test passes a scale or
    // drawable size just where it matters. The result is true when the window should toggle
    // fullscreen.
    static bool send(const SDL_Event& e, Vector2 ppp = {1, 1}, Vector2 drawable = {1280, 720}) {
        return window_detail::translateEvent(e, ppp, drawable);
    }
    // Zero-initialising the event leaves the modifiers and unused fields at zero, so a test
    // depends on the type, key and repeat flag alone.
    static SDL_Event key(Uint32 type, SDL_Keycode k, Uint8 repeat = 0) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = k;
        e.key.repeat = repeat;
        return e;
    }
    static void frame() { Engine::get().runFrame(1.0f / 60); }
};

TEST_F(RenderWindowTest, MapsSdlKeysToEngineKeys) {
    struct Case {
        SDL_Keycode sdl;
        KeyCode key;
    };
    // Several SDL keys may share one engine key: keypad Enter counts as Return, and the right
    // Shift and Control fold into the left ones. F1 and keypad 0 show that an unmapped key gives
    // None.
    const Case cases[] = {
        {SDLK_ESCAPE, KeyCode::Escape}, {SDLK_RETURN, KeyCode::Return},   {SDLK_KP_ENTER, KeyCode::Return},
        {SDLK_BACKSPACE, KeyCode::Backspace}, {SDLK_DELETE, KeyCode::Delete}, {SDLK_TAB, KeyCode::Tab},
        {SDLK_SPACE, KeyCode::Space},   {SDLK_LEFT, KeyCode::Left},       {SDLK_DOWN, KeyCode::Down},
        {SDLK_HOME, KeyCode::Home},     {SDLK_END, KeyCode::End},         {SDLK_F11, KeyCode::F11},
        {SDLK_a, KeyCode::A},           {SDLK_z, KeyCode::Z},             {SDLK_p, KeyCode::P},
        {SDLK_0, KeyCode::Alpha0},      {SDLK_9, KeyCode::Alpha9},        {SDLK_RSHIFT, KeyCode::LeftShift},
        {SDLK_LSHIFT, KeyCode::LeftShift}, {SDLK_RCTRL, KeyCode::LeftControl}, {SDLK_F1, KeyCode::None},
        {SDLK_KP_0, KeyCode::None},
    };
    for (const Case& c : cases) EXPECT_EQ(window_detail::keyFromSdl(c.sdl), c.key) << SDL_GetKeyName(c.sdl);
}

TEST_F(RenderWindowTest, KeysTextAndQuitReachTheEngine) {
    EXPECT_FALSE(send(key(SDL_KEYDOWN, SDLK_KP_ENTER)));
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    // The letter takes two UTF-8 bytes plus the terminator, well within SDL's fixed text buffer.
    std::strcpy(text.text.text, "\xd8\xb3");  // an Arabic letter
    send(text);
    frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Return));
    EXPECT_EQ(Input::inputString(), "\xd8\xb3");

    send(key(SDL_KEYUP, SDLK_KP_ENTER));
    frame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Return));

    // No frame is run here, since the answer comes straight from the return value.
    EXPECT_TRUE(send(key(SDL_KEYDOWN, SDLK_F11))) << "the window toggles fullscreen on F11";
    EXPECT_FALSE(send(key(SDL_KEYDOWN, SDLK_F11, 1))) << "a held key's repeats are not presses";

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    send(quit);
    EXPECT_TRUE(Engine::get().quitRequested());
}

TEST_F(RenderWindowTest, PointerPositionsAreInDrawablePixels) {
    struct Case {
        Uint8 sdlButton;
        int button;
    };
    for (Case c : {Case{SDL_BUTTON_LEFT, 0}, Case{SDL_BUTTON_RIGHT, 1}, Case{SDL_BUTTON_MIDDLE, 2}}) {
        SCOPED_TRACE(c.button);
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.button = c.sdlButton;
        e.button.x = 100;
        e.button.y = 50;
        // The point (100, 50) at two pixels per point becomes (200, 100), which is what
        // mousePosition must report.
        send(e, {2, 2});  // high-DPI: two pixels per point
        frame();
        EXPECT_TRUE(Input::GetMouseButtonDown(c.button));
        EXPECT_EQ(Input::mousePosition(), (Vector2{200, 100}));
        // The same event is reused with a new type, so button and position match the press.
        e.type = SDL_MOUSEBUTTONUP;
        send(e, {2, 2});
        frame();
        EXPECT_TRUE(Input::GetMouseButtonUp(c.button));
    }
    EXPECT_EQ(window_detail::buttonFromSdl(SDL_BUTTON_X1), -1);

    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.preciseY = 1.5f;
    // A flipped wheel reports the opposite sign, so 1.5 has to arrive as -1.5.
    wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    send(wheel);
    frame();
    EXPECT_EQ(Input::mouseScrollDelta(), (Vector2{0, -1.5f}));
}

TEST_F(RenderWindowTest, FingersBecomeTouchesScaledToTheDrawable) {
    SDL_Event f{};
    f.type = SDL_FINGERDOWN;
    f.tfinger.fingerId = 7;
    f.tfinger.x = 0.5f;
    f.tfinger.y = 0.25f;
    // Finger coordinates are fractions of the window, so they scale by the drawable size and not
    // by the pixel ratio: 0.5 * 2560 = 1280 and 0.25 * 1440 = 360.
    send(f, {2, 2}, {2560, 1440});
    frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 7);
    EXPECT_EQ(Input::GetTouch(0).position, (Vector2{1280, 360}));
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);

    f.type = SDL_FINGERMOTION;
    // 0.75 * 2560 = 1920; y keeps its earlier value.
    f.tfinger.x = 0.75f;
    send(f, {2, 2}, {2560, 1440});
    frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).position.x, 1920);

    f.type = SDL_FINGERUP;
    send(f, {2, 2}, {2560, 1440});
    frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
}

TEST_F(RenderWindowTest, OpensOnTheDummyDriverAndReportsAMissingDisplay) {
    log::setConsoleEnabled(false);
    const char* old = std::getenv("SDL_VIDEODRIVER");
    // The text is copied because a later setenv may invalidate the pointer from getenv. After
    // that, old just tells whether the variable was set.
    std::string saved = old ? old : "";
    // SDL picks its video driver when the subsystem starts, so a bad driver name has an effect
    // only if video is not running yet.
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        setenv("SDL_VIDEODRIVER", "no-such-display", 1);
        std::string error;
        EXPECT_FALSE(Window::open("Pitchflick", 1280, 720, &error));
        EXPECT_FALSE(error.empty());
        EXPECT_FALSE(Window::isOpen());
    }

    setenv("SDL_VIDEODRIVER", "dummy", 1);
    std::string error;
    // The height of 200 is deliberately too small, while 800 is wide enough to be kept.
    ASSERT_TRUE(Window::open("Pitchflick", 800, 200, &error)) << error;
    EXPECT_TRUE(Window::renderer());
    // Below the minimum the window is made at the minimum; Screen follows the drawable size.
    EXPECT_EQ(Screen::width(), 800);
    EXPECT_EQ(Screen::height(), Window::kMinHeight);
    Window::pumpEvents();
    Window::renderFrame();

    // The loop runs frames until asked to quit, capped to the target rate.
    int frames = 0;
    uint64_t before = Engine::get().frameCount();
    Uint64 start = SDL_GetTicks64();
    Window::runLoop([&] {
        if (++frames == 4) Engine::get().requestQuit();
    });
    EXPECT_EQ(frames, 4);
    EXPECT_EQ(Engine::get().frameCount(), before + 4);
    if (!Window::vsync()) {
        // Four frames have three intervals between them: 3 * 1000 / 60 = 50 ms, less 2 ms for
        // timer rounding. With vsync on, the display sets the pace, so the bound is skipped.
        EXPECT_GE(SDL_GetTicks64() - start, 3u * 1000 / 60 - 2);
    }
    Window::close();
    EXPECT_FALSE(Window::isOpen());
    if (old) setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
    else unsetenv("SDL_VIDEODRIVER");
}

}  // namespace
}  // namespace pf

#pragma once
// One stream of pointer, touch, key and text events. SDL, automation and tests all feed it through
// InputEvents; the game reads the per-frame state through Input.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace pf {

enum class KeyCode {
    None, Escape, Return, Backspace, Delete, Tab, Space, Left, Right, Up, Down, Home, End, F11,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    LeftShift, LeftControl,
    Count
};
// "escape", "p", "return", "7"... as the automation names them; None when unknown.
KeyCode KeyCodeFromName(std::string_view name);
std::string_view KeyCodeName(KeyCode key);

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };
struct Touch {
    int fingerId = 0;
    Vector2 position;       // window pixels, origin top-left
    Vector2 deltaPosition;  // movement since the previous frame
    TouchPhase phase = TouchPhase::Began;
};

class Input {
public:
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonUp(int button);
    // Window pixels, origin top-left.
    static Vector2 mousePosition();
    static Vector2 mouseDelta();
    static Vector2 mouseScrollDelta();

    static int touchCount();
    static Touch GetTouch(int index);

    static bool GetKeyDown(KeyCode key);
    static bool GetKey(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    // Escape, and the device back button where there is one.
    static bool BackPressed() { return GetKeyDown(KeyCode::Escape); }
    // Text typed this frame (UTF-8).
    static const std::string& inputString();
    // Paths of the files dropped on the window this frame, in drop order.
    static const std::vector<std::string>& droppedFiles();
};

class InputEvents {
public:
    static void pointerMove(Vector2 windowPos);
    static void pointerDown(Vector2 windowPos, int button = 0);
    static void pointerUp(Vector2 windowPos, int button = 0);
    static void wheel(Vector2 delta);
    static void touchDown(int fingerId, Vector2 windowPos);
    static void touchMove(int fingerId, Vector2 windowPos);
    static void touchUp(int fingerId, Vector2 windowPos);
    static void keyDown(KeyCode key);
    static void keyUp(KeyCode key);
    static void text(std::string utf8);
    // A file dropped on the window (the desktop's path, or a script's "drop FILE").
    static void fileDrop(std::string path);
    // Forgets held buttons, keys and queued events (tests, scene resets).
    static void clear();
};

// The interface gets a press before the world does; when a widget takes it, world objects don't.
class PointerCapture {
public:
    static void claimPress();
    static bool pressClaimed();
};

}  // namespace pf

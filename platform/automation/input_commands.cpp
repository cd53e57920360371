// Commands that drive the game: scenes, time and pointer, key and text input.
#include <cmath>
#include <filesystem>
#include <optional>

#include "platform/automation/object_lookup.h"
#include "platform/automation/script_commands.h"
#include "platform/automation/script_values.h"
#include "platform/camera/camera.h"
#include "platform/camera/screen.h"
#include "platform/core/scene_manager.h"
#include "platform/input/input.h"

namespace pf::automation {

namespace {

// Bounds each of the two waits in sceneCommand: the one for a change already pending and the one
// for the requested scene.
constexpr int kMaxFramesForSceneStart = 600;
constexpr int kMaxSceneRetries = 8;
// Longest run one "frames" or "wait" line may ask for (about a year of game time at 60 frames a second).
constexpr long long kMaxScriptFrames = 2'000'000'000;
constexpr float kDefaultDragSeconds = 0.3f;
constexpr float kDragWorldZ = -0.5f;

// Empty when there is no main camera. The depth of the projected point is dropped.
std::optional<Vector2> worldToScreen(Vector3 world) {
    Camera* cam = Camera::main();
    if (!cam) return std::nullopt;
    Vector3 s = cam->WorldToScreenPoint(world);
    return Vector2{s.x, s.y};
}

// Moves before pressing so that the button goes down at p rather than where the pointer was, then
// runs a frame so the game can react before the next event.
void press(const ScriptCall& call, Vector2 p) {
    InputEvents::pointerMove(p);
    InputEvents::pointerDown(p);
    call.advanceFrames(1);
}

void release(const ScriptCall& call, Vector2 p) {
    InputEvents::pointerUp(p);
    call.advanceFrames(1);
}

// With `hold` the pointer stays down at the end, until a "release" line.
int dragWorld(const ScriptCall& call, Vector3 from, Vector3 to, float seconds, bool hold) {
    auto p0 = worldToScreen(from);
    if (!p0) return call.fail("no main camera to drag through");
    press(call, *p0);
    // The default 0.3 s at 60 frames a second gives 18. The count stays a double until the limit
    // has been checked, because converting a value too large for int is undefined; the limit
    // itself still fits a 32-bit int.
    double frames = std::round(seconds / call.frameTime);
    if (frames > static_cast<double>(kMaxScriptFrames)) return call.malformed("a drag longer than its frame limit");
    // A drag of 0 seconds still takes one step, so the pointer reaches its target.
    int steps = std::max(1, static_cast<int>(frames));
    Vector2 last = *p0;
    for (int k = 1; k <= steps; ++k) {
        // Interpolates in world space and projects again for each step, so the path keeps to the
        // world line even if the camera moves during the drag. At k == steps the fraction is
        // exactly 1.
        last = *worldToScreen(Vector3::Lerp(from, to, static_cast<float>(k) / steps));
        InputEvents::pointerMove(last);
        call.advanceFrames(1);
    }
    if (!hold) release(call, last);
    return 0;
}

// Gives an empty result both for a missing word and for one that is not a number, so commands can
// read their arguments before checking the word count.
std::optional<double> numberArg(const ScriptCall& call, size_t i) {
    return i < call.words.size() ? parseNumber(call.words[i]) : std::nullopt;
}

}  // namespace

int sceneCommand(const ScriptCall& call) {
    const auto& w = call.words;
    if (w.size() != 2) return call.malformed("scene NAME");
    if (!SceneManager::Exists(w[1])) return call.fail("unknown scene " + w[1]);
    // A change the game already asked for happens first, so neither load is lost.
    for (int i = 0; i < kMaxFramesForSceneStart && !SceneManager::PendingSceneName().empty(); ++i)
        call.advanceFrames(1);
    if (!SceneManager::PendingSceneName().empty())
        return call.fail("scene " + SceneManager::PendingSceneName() + " stays pending; " + w[1] + " not loaded");
    SceneManager::LoadScene(w[1]);
    int replaced = 0;
    // Loading again does not restart this count, so the retries share the same 600 frames.
    for (int i = 0; i < kMaxFramesForSceneStart; ++i) {
        call.advanceFrames(1);
        const std::string& pending = SceneManager::PendingSceneName();
        const std::string& active = SceneManager::ActiveSceneName();
        // The game asked for another scene in the same frame: its change happens, then this one.
        if (pending.empty() && active != w[1]) {
            // Eight further loads are tried and the ninth replacement gives up, so a game that
            // keeps redirecting is reported by name instead of as a scene that did not start.
            if (++replaced > kMaxSceneRetries)
                return call.fail("scene " + w[1] + " kept being replaced by " + active + ", which the game loads");
            SceneManager::LoadScene(w[1]);
            continue;
        }
        // The name alone is not enough: the scene may be active without having started yet.
        if (active == w[1] && SceneManager::ActiveSceneStarted()) {
            call.advanceFrames(1);  // its components have now run Start and one Update
            return 0;
        }
    }
    return call.fail("scene " + w[1] + " did not start");
}

int framesCommand(const ScriptCall& call) {
    const auto& w = call.words;
    auto v = w.size() == 2 ? parseInt(w[1]) : std::nullopt;
    if (!v || *v < 0 || *v > kMaxScriptFrames)
        return call.malformed("frames N needs a whole number from 0 to " + std::to_string(kMaxScriptFrames));
    call.advanceFrames(*v);
    return 0;
}

int waitCommand(const ScriptCall& call) {
    const auto& w = call.words;
    auto s = w.size() == 2 ? parseNumber(w[1]) : std::nullopt;
    if (!s || *s < 0) return call.malformed("wait SECONDS");
    // Rounds up so that a part of a frame counts as a whole one, less a tolerance of a millionth
    // of a frame. At 60 frames a second 0.1 s is 6 frames; if the division came out as 6.0000001,
    // ceil alone would run 7.
    double frames = std::ceil(*s / call.frameTime - 1e-6);
    if (frames > static_cast<double>(kMaxScriptFrames))
        return call.malformed("wait " + w[1] + " is longer than " + std::to_string(kMaxScriptFrames) + " frames");
    call.advanceFrames(static_cast<long long>(frames));
    return 0;
}

int tapCommand(const ScriptCall& call) {
    const auto& w = call.words;
    if (w.size() != 2) return call.malformed("tap NAME");
    GameObject* go = findObject(w[1], false);
    if (!go) return call.fail("no active object named " + w[1]);
    auto p = screenPointOf(*go);
    // An object the interface locator gives no point for is tapped at its world position through
    // the main camera.
    if (!p) p = worldToScreen(go->transform().position());
    if (!p) return call.fail("no main camera to tap " + w[1] + " through");
    press(call, *p);
    release(call, *p);
    return 0;
}

int tapAtCommand(const ScriptCall& call) {
    auto x = numberArg(call, 1), y = numberArg(call, 2);
    if (call.words.size() != 3 || !x || !y) return call.malformed("tap-at X Y");
    Vector2 p = Screen::canvasToScreen({static_cast<float>(*x), static_cast<float>(*y)});
    press(call, p);
    release(call, p);
    return 0;
}

int releaseCommand(const ScriptCall& call) {
    if (call.words.size() != 1) return call.malformed("release");
    if (!Input::GetMouseButton(0)) return call.fail("release without a held pointer");
    // The pointer goes up wherever it is now, which after a drag-hold is the end of that drag.
    release(call, Input::mousePosition());
    return 0;
}

int dragCommand(const ScriptCall& call) {
    const auto& w = call.words;
    // Serves more than one command word: "drag-hold" leaves the pointer down at the end, and
    // another word releases it.
    const std::string& cmd = w[0];
    auto dx = numberArg(call, 2), dy = numberArg(call, 3);
    if (w.size() < 4 || w.size() > 5 || !dx || !dy) return call.malformed(cmd + " NAME DX DY [SECONDS]");
    float seconds = kDefaultDragSeconds;
    if (w.size() == 5) {
        auto s = numberArg(call, 4);
        if (!s || *s < 0) return call.malformed("drag NAME DX DY [SECONDS]");
        seconds = static_cast<float>(*s);
    }
    GameObject* go = findObject(w[1], false);
    if (!go) return call.fail("no active object named " + w[1]);
    Vector3 from = go->transform().position();
    // DX and DY are offsets in world units; z is unchanged, so the drag stays at the object's own
    // depth.
    return dragWorld(call, from, from + Vector3(static_cast<float>(*dx), static_cast<float>(*dy), 0), seconds,
                     cmd == "drag-hold");
}

int dragWorldCommand(const ScriptCall& call) {
    const auto& w = call.words;
    auto x1 = numberArg(call, 1), y1 = numberArg(call, 2), x2 = numberArg(call, 3), y2 = numberArg(call, 4);
    if (w.size() < 5 || w.size() > 6 || !x1 || !y1 || !x2 || !y2)
        return call.malformed("drag-world X1 Y1 X2 Y2 [SECONDS]");
    float seconds = kDefaultDragSeconds;
    if (w.size() == 6) {
        auto s = numberArg(call, 5);
        if (!s || *s < 0) return call.malformed("drag-world X1 Y1 X2 Y2 [SECONDS]");
        seconds = static_cast<float>(*s);
    }
    return dragWorld(call, {static_cast<float>(*x1), static_cast<float>(*y1), kDragWorldZ},
                     {static_cast<float>(*x2), static_cast<float>(*y2), kDragWorldZ}, seconds, false);
}

int keyCommand(const ScriptCall& call) {
    const auto& w = call.words;
    if (w.size() != 2) return call.malformed("key KEY");
    KeyCode k = KeyCodeFromName(w[1]);
    if (k == KeyCode::None) return call.malformed("unknown key " + w[1]);
    // Down and up are a frame apart, so the game can see the key held before it is released.
    InputEvents::keyDown(k);
    call.advanceFrames(1);
    InputEvents::keyUp(k);
    call.advanceFrames(1);
    return 0;
}

int typeCommand(const ScriptCall& call) {
    std::string text = call.rest(1);
    if (text.empty()) return call.malformed("type TEXT");
    // Quotes keep white space at the ends: type "  name  ".
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
    // A lone quote is sent as it is, and a pair with nothing between them sends empty text,
    // because the emptiness test ran before the quotes were removed.
    InputEvents::text(text);
    call.advanceFrames(1);
    return 0;
}

int dropCommand(const ScriptCall& call) {
    const std::string path = call.rest(1);
    if (path.empty()) return call.malformed("drop FILE");
    std::error_code ec;
    // The desktop hands over absolute paths; a relative one is taken from the working folder.
    const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    // With an error code passed in, a missing file gives false instead of an exception; a folder
    // is refused as well.
    if (ec || !std::filesystem::is_regular_file(absolute, ec)) return call.fail("no file to drop at " + path);
    InputEvents::fileDrop(absolute.string());
    call.advanceFrames(1);
    return 0;
}

}  // namespace pf::automation

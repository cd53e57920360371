#include "platform/automation/script_runner.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <iostream>
#include <optional>
#include <sstream>

#include "platform/automation/object_lookup.h"
#include "platform/automation/state_registry.h"
#include "platform/camera/camera.h"
#include "platform/camera/screen.h"
#include "platform/core/engine.h"
#include "platform/core/scene_manager.h"
#include "platform/input/input.h"
#include "platform/prefs/player_prefs.h"

namespace pf {

namespace {

constexpr int kMaxFramesForSceneStart = 600;

std::map<std::string, ScriptRunner::Command>& extraCommands() {
    static std::map<std::string, ScriptRunner::Command> c;
    return c;
}
ScriptRunner::ScreenshotHandler& screenshotHandler() {
    static ScriptRunner::ScreenshotHandler h;
    return h;
}

std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> w;
    for (std::string s; in >> s;) w.push_back(s);
    return w;
}

// The text after the first `n` words, with surrounding blanks trimmed.
std::string restAfter(const std::string& line, size_t n) {
    size_t pos = 0;
    for (size_t i = 0; i < n; ++i) {
        pos = line.find_first_not_of(" \t", pos);
        if (pos == std::string::npos) return "";
        pos = line.find_first_of(" \t", pos);
        if (pos == std::string::npos) return "";
    }
    size_t b = line.find_first_not_of(" \t", pos);
    if (b == std::string::npos) return "";
    size_t e = line.find_last_not_of(" \t\r");
    return line.substr(b, e - b + 1);
}

std::optional<long long> parseInt(const std::string& s) {
    long long v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
    return v;
}

std::optional<double> parseNumber(const std::string& s) {
    if (s.empty()) return std::nullopt;
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    if (end != s.c_str() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

// Strings compare without their quotes; numbers numerically (snapshots hold floats).
bool matches(const nlohmann::json& value, const std::string& expected) {
    if (value.is_string()) return value.get<std::string>() == expected;
    if (value.is_number()) {
        auto e = parseNumber(expected);
        if (!e) return false;
        double v = value.get<double>();
        return std::fabs(v - *e) <= 1e-5 * std::max(1.0, std::fabs(*e));
    }
    return value.dump() == expected;
}

std::string shown(const nlohmann::json& v) { return v.is_string() ? v.get<std::string>() : v.dump(); }

nlohmann::json vec(const Vector3& v) { return nlohmann::json::array({v.x, v.y, v.z}); }

nlohmann::json describeObject(const GameObject& go) {
    nlohmann::json j;
    j["name"] = go.name();
    j["tag"] = go.tag();
    j["active"] = go.activeInHierarchy();
    j["position"] = vec(go.transform().position());
    j["rotation"] = vec(go.transform().eulerAngles());
    j["scale"] = vec(go.transform().localScale());
    for (auto& c : go.components())
        c->describe(j);
    return j;
}

std::optional<nlohmann::json> prefValue(const std::string& key) {
    if (!PlayerPrefs::HasKey(key)) return std::nullopt;
    nlohmann::json all = PlayerPrefs::snapshot();
    auto it = all.find(key);
    if (it == all.end()) return std::nullopt;
    return *it;
}

}  // namespace

void ScriptRunner::AddCommand(const std::string& name, Command command) { extraCommands()[name] = std::move(command); }
void ScriptRunner::SetScreenshotHandler(ScreenshotHandler handler) { screenshotHandler() = std::move(handler); }

ScriptRunner::ScriptRunner(Options options) : options_(options) {}

std::ostream& ScriptRunner::out() const { return options_.out ? *options_.out : std::cout; }
std::ostream& ScriptRunner::err() const { return options_.err ? *options_.err : std::cerr; }

int ScriptRunner::fail(int lineNumber, const std::string& message) const {
    err() << "script line " << lineNumber << ": " << message << "\n";
    return 1;
}

int ScriptRunner::malformed(int lineNumber, const std::string& message) const {
    err() << "script line " << lineNumber << ": malformed: " << message << "\n";
    return 2;
}

void ScriptRunner::advanceFrames(int count) {
    for (int i = 0; i < count && !Engine::get().quitRequested(); ++i) Engine::get().runFrame(options_.frameTime);
}

int ScriptRunner::run(std::istream& script) {
    std::string line;
    int number = 0;
    while (std::getline(script, line)) {
        ++number;
        int rc = runLine(line, number);
        if (rc != 0) return rc;
        if (Engine::get().quitRequested()) break;
    }
    return 0;
}

int ScriptRunner::runLine(const std::string& rawLine, int n) {
    std::string line = rawLine;
    if (auto hash = line.find('#'); hash != std::string::npos) {
        // '#' starts a comment, except inside a trailing value of pref/expect/type lines.
        auto w0 = words(line.substr(0, hash));
        bool valueLine = !w0.empty() && (w0[0] == "type" || w0[0] == "expect" || (w0[0] == "pref" && w0.size() >= 4));
        if (!valueLine || hash == line.find_first_not_of(" \t")) line = line.substr(0, hash);
    }
    auto w = words(line);
    if (w.empty()) return 0;
    const std::string& cmd = w[0];
    const float dt = options_.frameTime;

    auto screenOf = [&](const GameObject& go) -> std::optional<Vector2> {
        if (auto p = automation::screenPointOf(go)) return p;
        return std::nullopt;
    };
    auto worldToScreen = [&](Vector3 world) -> std::optional<Vector2> {
        Camera* cam = Camera::main();
        if (!cam) return std::nullopt;
        Vector3 s = cam->WorldToScreenPoint(world);
        return Vector2{s.x, s.y};
    };
    auto press = [&](Vector2 p) {
        InputEvents::pointerMove(p);
        InputEvents::pointerDown(p);
        advanceFrames(1);
    };
    auto release = [&](Vector2 p) {
        InputEvents::pointerUp(p);
        advanceFrames(1);
    };
    // With `hold` the pointer stays down at the end, until a "release" line.
    auto dragWorld = [&](Vector3 from, Vector3 to, float seconds, bool hold = false) -> int {
        auto p0 = worldToScreen(from);
        if (!p0) return fail(n, "no main camera to drag through");
        press(*p0);
        int steps = std::max(1, static_cast<int>(std::lround(seconds / dt)));
        Vector2 last = *p0;
        for (int k = 1; k <= steps; ++k) {
            last = *worldToScreen(Vector3::Lerp(from, to, static_cast<float>(k) / steps));
            InputEvents::pointerMove(last);
            advanceFrames(1);
        }
        if (!hold) release(last);
        return 0;
    };
    auto numberArg = [&](size_t i) -> std::optional<double> { return i < w.size() ? parseNumber(w[i]) : std::nullopt; };

    if (cmd == "scene") {
        if (w.size() != 2) return malformed(n, "scene NAME");
        if (!SceneManager::Exists(w[1])) return fail(n, "unknown scene " + w[1]);
        SceneManager::LoadScene(w[1]);
        for (int i = 0; i < kMaxFramesForSceneStart; ++i) {
            advanceFrames(1);
            if (SceneManager::ActiveSceneName() == w[1] && SceneManager::ActiveSceneStarted()) {
                advanceFrames(1);  // its components have now run Start and one Update
                return 0;
            }
        }
        return fail(n, "scene " + w[1] + " did not start");
    }
    if (cmd == "frames") {
        auto v = w.size() == 2 ? parseInt(w[1]) : std::nullopt;
        if (!v || *v < 0) return malformed(n, "frames N");
        advanceFrames(static_cast<int>(*v));
        return 0;
    }
    if (cmd == "wait") {
        auto s = w.size() == 2 ? parseNumber(w[1]) : std::nullopt;
        if (!s || *s < 0) return malformed(n, "wait SECONDS");
        advanceFrames(static_cast<int>(std::ceil(*s / dt - 1e-6)));
        return 0;
    }
    if (cmd == "tap") {
        if (w.size() != 2) return malformed(n, "tap NAME");
        GameObject* go = automation::findObject(w[1], false);
        if (!go) return fail(n, "no active object named " + w[1]);
        auto p = screenOf(*go);
        if (!p) p = worldToScreen(go->transform().position());
        if (!p) return fail(n, "no main camera to tap " + w[1] + " through");
        press(*p);
        release(*p);
        return 0;
    }
    if (cmd == "tap-at") {
        auto x = numberArg(1), y = numberArg(2);
        if (w.size() != 3 || !x || !y) return malformed(n, "tap-at X Y");
        Vector2 p = Screen::canvasToScreen({static_cast<float>(*x), static_cast<float>(*y)});
        press(p);
        release(p);
        return 0;
    }
    if (cmd == "release") {
        if (w.size() != 1) return malformed(n, "release");
        if (!Input::GetMouseButton(0)) return fail(n, "release without a held pointer");
        release(Input::mousePosition());
        return 0;
    }
    if (cmd == "drag" || cmd == "drag-hold") {
        auto dx = numberArg(2), dy = numberArg(3);
        if (w.size() < 4 || w.size() > 5 || !dx || !dy) return malformed(n, cmd + " NAME DX DY [SECONDS]");
        float seconds = 0.3f;
        if (w.size() == 5) {
            auto s = numberArg(4);
            if (!s || *s < 0) return malformed(n, "drag NAME DX DY [SECONDS]");
            seconds = static_cast<float>(*s);
        }
        GameObject* go = automation::findObject(w[1], false);
        if (!go) return fail(n, "no active object named " + w[1]);
        Vector3 from = go->transform().position();
        return dragWorld(from, from + Vector3(static_cast<float>(*dx), static_cast<float>(*dy), 0), seconds,
                         cmd == "drag-hold");
    }
    if (cmd == "drag-world") {
        auto x1 = numberArg(1), y1 = numberArg(2), x2 = numberArg(3), y2 = numberArg(4);
        if (w.size() < 5 || w.size() > 6 || !x1 || !y1 || !x2 || !y2)
            return malformed(n, "drag-world X1 Y1 X2 Y2 [SECONDS]");
        float seconds = 0.3f;
        if (w.size() == 6) {
            auto s = numberArg(5);
            if (!s || *s < 0) return malformed(n, "drag-world X1 Y1 X2 Y2 [SECONDS]");
            seconds = static_cast<float>(*s);
        }
        float z = -0.5f;
        return dragWorld({static_cast<float>(*x1), static_cast<float>(*y1), z},
                         {static_cast<float>(*x2), static_cast<float>(*y2), z}, seconds);
    }
    if (cmd == "key") {
        if (w.size() != 2) return malformed(n, "key KEY");
        KeyCode k = KeyCodeFromName(w[1]);
        if (k == KeyCode::None) return malformed(n, "unknown key " + w[1]);
        InputEvents::keyDown(k);
        advanceFrames(1);
        InputEvents::keyUp(k);
        advanceFrames(1);
        return 0;
    }
    if (cmd == "type") {
        std::string text = restAfter(rawLine, 1);
        if (text.empty()) return malformed(n, "type TEXT");
        InputEvents::text(text);
        advanceFrames(1);
        return 0;
    }
    if (cmd == "pref") {
        if (w.size() >= 2 && w[1] == "clear" && w.size() == 2) {
            PlayerPrefs::DeleteAll();
            return 0;
        }
        if (w.size() == 3 && w[1] == "delete") {
            PlayerPrefs::DeleteKey(w[2]);
            return 0;
        }
        if (w.size() >= 4 && w[1] == "set") {
            const std::string& kind = w[3];
            std::string value = restAfter(rawLine, 4);
            if (kind == "int") {
                auto v = parseInt(value);
                if (!v || *v < INT32_MIN || *v > INT32_MAX) return malformed(n, "not a 32-bit integer: " + value);
                PlayerPrefs::SetInt(w[2], static_cast<int32_t>(*v));
            } else if (kind == "float") {
                auto v = parseNumber(value);
                if (!v) return malformed(n, "not a number: " + value);
                PlayerPrefs::SetFloat(w[2], static_cast<float>(*v));
            } else if (kind == "string") {
                PlayerPrefs::SetString(w[2], value);
            } else {
                return malformed(n, "pref set KEY int|float|string VALUE");
            }
            return 0;
        }
        return malformed(n, "pref set KEY int|float|string VALUE | pref delete KEY | pref clear");
    }
    if (cmd == "print") {
        if (w.size() < 2) return malformed(n, "print pref|object|objects|scene|state ...");
        const std::string& what = w[1];
        if (what == "pref" && w.size() == 3) {
            nlohmann::json j{{"pref", w[2]}};
            if (auto v = prefValue(w[2])) j["value"] = *v;
            else j["absent"] = true;
            out() << j.dump() << "\n";
            return 0;
        }
        if (what == "object" && w.size() == 3) {
            GameObject* go = automation::findObject(w[2], true);
            if (!go) return fail(n, "no object named " + w[2]);
            out() << describeObject(*go).dump() << "\n";
            return 0;
        }
        if (what == "objects" && w.size() <= 3) {
            nlohmann::json list = nlohmann::json::array();
            for (auto& go : Engine::get().objects()) {
                if (go->isDestroyed()) continue;
                if (w.size() == 3 && go->tag() != w[2]) continue;
                list.push_back({{"name", go->name()}, {"tag", go->tag()}, {"active", go->activeInHierarchy()}});
            }
            out() << nlohmann::json{{"objects", list}}.dump() << "\n";
            return 0;
        }
        if (what == "scene" && w.size() == 2) {
            out() << nlohmann::json{{"scene", SceneManager::ActiveSceneName()}}.dump() << "\n";
            return 0;
        }
        if (what == "state" && w.size() >= 3) {
            auto snap = StateRegistry::Take(w[2], restAfter(rawLine, 3));
            if (!snap) return fail(n, "no state published under " + w[2]);
            out() << snap->dump() << "\n";
            return 0;
        }
        return malformed(n, "print pref KEY | object NAME | objects [TAG] | scene | state TOPIC");
    }
    if (cmd == "expect") {
        if (w.size() < 2) return malformed(n, "expect ...");
        const std::string& what = w[1];
        if (what == "scene" && w.size() == 3) {
            if (SceneManager::ActiveSceneName() != w[2])
                return fail(n, "expected scene " + w[2] + ", found " + SceneManager::ActiveSceneName());
            return 0;
        }
        if (what == "pref" && w.size() >= 4) {
            std::string expected = restAfter(rawLine, 3);
            auto v = prefValue(w[2]);
            if (!v) return fail(n, "expected pref " + w[2] + " = " + expected + ", but it is absent");
            if (!matches(*v, expected)) return fail(n, "expected pref " + w[2] + " = " + expected + ", found " + shown(*v));
            return 0;
        }
        if (what == "absent" && w.size() == 3) {
            if (auto v = prefValue(w[2])) return fail(n, "expected pref " + w[2] + " absent, found " + shown(*v));
            return 0;
        }
        if ((what == "active" || what == "inactive") && w.size() == 3) {
            GameObject* go = automation::findObject(w[2], true);
            if (!go) return fail(n, "no object named " + w[2]);
            bool want = what == "active";
            if (go->activeInHierarchy() != want) return fail(n, "expected " + w[2] + " to be " + what);
            return 0;
        }
        if (what == "text" && w.size() >= 3) {
            std::string expected = restAfter(rawLine, 3);
            GameObject* go = automation::findObject(w[2], true);
            if (!go) return fail(n, "no object named " + w[2]);
            nlohmann::json d = describeObject(*go);
            if (!d.contains("text")) return fail(n, w[2] + " shows no text");
            if (d["text"].get<std::string>() != expected)
                return fail(n, "expected text of " + w[2] + " = \"" + expected + "\", found \"" +
                                   d["text"].get<std::string>() + "\"");
            return 0;
        }
        if (what == "state" && w.size() >= 4) {
            // expect state TOPIC [ARG] POINTER VALUE: the pointer is the first word starting with '/'.
            size_t p = 3;
            if (w[3].empty() || w[3][0] != '/') p = 4;
            if (p >= w.size() || w[p].empty() || w[p][0] != '/') return malformed(n, "expect state TOPIC POINTER VALUE");
            std::string arg = p == 4 ? w[3] : "";
            std::string expected = restAfter(rawLine, p + 1);
            auto snap = StateRegistry::Take(w[2], arg);
            if (!snap) return fail(n, "no state published under " + w[2]);
            nlohmann::json::json_pointer ptr;
            try {
                ptr = nlohmann::json::json_pointer(w[p]);
            } catch (const std::exception& e) {
                return malformed(n, std::string("bad JSON pointer: ") + e.what());
            }
            if (!snap->contains(ptr)) return fail(n, "state " + w[2] + " has nothing at " + w[p]);
            const auto& v = (*snap)[ptr];
            if (!matches(v, expected))
                return fail(n, "expected state " + w[2] + " " + w[p] + " = " + expected + ", found " + shown(v));
            return 0;
        }
        return malformed(n, "expect scene|pref|absent|active|inactive|text|state ...");
    }
    if (cmd == "screenshot") {
        if (w.size() != 2) return malformed(n, "screenshot FILE");
        if (!screenshotHandler()) return fail(n, "no renderer to take a screenshot with");
        std::string error;
        if (!screenshotHandler()(w[1], &error)) return fail(n, "screenshot failed: " + error);
        return 0;
    }
    if (auto it = extraCommands().find(cmd); it != extraCommands().end()) {
        std::string message = it->second(std::vector<std::string>(w.begin() + 1, w.end()));
        if (!message.empty()) return fail(n, message);
        return 0;
    }
    return malformed(n, "unknown command " + cmd);
}

}  // namespace pf

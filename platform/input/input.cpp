/*
 * Turns queued device events into state that stays fixed for a frame. The InputEvents functions
 * append to one queue, and nothing they add shows until beginInputFrame() takes the queue and
 * applies it in arrival order; the Input getters then read the result. Held buttons, held keys and
 * the pointer position carry over between frames, while press and release edges, typed text, drops
 * and scroll start afresh in each. The shared State has no lock, so feeding and reading must not
 * run on two threads at once.
 */
#include "platform/input/input.h"

#include <array>
#include <cctype>
#include <map>
#include <variant>

#include "platform/core/detail/frame_services.h"
#include "platform/text/valid_utf8.h"

namespace pf {

namespace {

constexpr int kButtons = 3;

// A Wheel event carries its scroll delta in `pos`, not a position.
struct PointerEvent { enum Kind { Move, Down, Up, Wheel } kind; Vector2 pos; int button; };
struct TouchEvent { enum Kind { Down, Move, Up } kind; int finger; Vector2 pos; };
struct KeyEvent { KeyCode key; bool down; };
struct TextEvent { std::string text; };
struct DropEvent { std::string path; };
using Event = std::variant<PointerEvent, TouchEvent, KeyEvent, TextEvent, DropEvent>;
// A drop of more files than this in one frame keeps the first ones; no screen takes a pile.
constexpr size_t kMaxDropsPerFrame = 16;

struct State {
    std::vector<Event> queue;
    // `down` and `up` are edges that last one frame. A click that starts and finishes within one
    // frame leaves both set and `held` false, so polling `held` alone misses it.
    std::array<bool, kButtons> held{}, down{}, up{};
    Vector2 mouse, mouseDelta, scroll;
    std::array<bool, static_cast<size_t>(KeyCode::Count)> keyHeld{}, keyDown{}, keyUp{};
    std::string text;
    std::vector<std::string> dropped;
    std::vector<Touch> touches;
    // Reset by the next press of button 0, not by a new frame, so a claim covers the whole drag
    // that follows it.
    bool pressClaimed = false;
};

State& st() {
    static State s;
    return s;
}

const std::map<std::string, KeyCode, std::less<>>& keyNames() {
    static const std::map<std::string, KeyCode, std::less<>> names = [] {
        std::map<std::string, KeyCode, std::less<>> m{
            {"escape", KeyCode::Escape}, {"return", KeyCode::Return}, {"enter", KeyCode::Return},
            {"backspace", KeyCode::Backspace}, {"delete", KeyCode::Delete}, {"tab", KeyCode::Tab},
            {"space", KeyCode::Space}, {"left", KeyCode::Left}, {"right", KeyCode::Right}, {"up", KeyCode::Up},
            {"down", KeyCode::Down}, {"home", KeyCode::Home}, {"end", KeyCode::End}, {"f11", KeyCode::F11},
            {"shift", KeyCode::LeftShift}, {"ctrl", KeyCode::LeftControl}};
        // Relies on A to Z being consecutive in KeyCode: i = 2 maps "c" to A + 2, which is C. The
        // digits below need the same of Alpha0 to Alpha9.
        for (int i = 0; i < 26; ++i)
            m[std::string(1, static_cast<char>('a' + i))] = static_cast<KeyCode>(static_cast<int>(KeyCode::A) + i);
        for (int i = 0; i < 10; ++i)
            m[std::string(1, static_cast<char>('0' + i))] =
                static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + i);
        return m;
    }();
    return names;
}

size_t idx(KeyCode k) { return static_cast<size_t>(k); }
bool validButton(int b) { return b >= 0 && b < kButtons; }

// The pointer goes into the `touches` vector, so adding or erasing a touch invalidates it.
Touch* findTouch(int finger) {
    for (auto& t : st().touches)
        if (t.fingerId == finger) return &t;
    return nullptr;
}

}  // namespace

KeyCode KeyCodeFromName(std::string_view name) {
    std::string lower(name);
    // The cast matters because std::tolower is undefined for negative char values other than EOF.
    for (auto& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    auto it = keyNames().find(lower);
    return it == keyNames().end() ? KeyCode::None : it->second;
}

// Where two names share a key, the alphabetically first wins: Return gives "enter", not "return".
// The view points into the static map, so it outlives the call.
std::string_view KeyCodeName(KeyCode key) {
    for (auto& [n, k] : keyNames())
        if (k == key) return n;
    return "none";
}

bool Input::GetMouseButtonDown(int b) { return validButton(b) && st().down[b]; }
bool Input::GetMouseButton(int b) { return validButton(b) && st().held[b]; }
bool Input::GetMouseButtonUp(int b) { return validButton(b) && st().up[b]; }
Vector2 Input::mousePosition() { return st().mouse; }
Vector2 Input::mouseDelta() { return st().mouseDelta; }
Vector2 Input::mouseScrollDelta() { return st().scroll; }
int Input::touchCount() { return static_cast<int>(st().touches.size()); }
// A bad index yields a default Touch, which reads as finger 0 in phase Began; check touchCount()
// first.
Touch Input::GetTouch(int i) {
    if (i < 0 || i >= touchCount()) return {};
    return st().touches[static_cast<size_t>(i)];
}
bool Input::GetKeyDown(KeyCode k) { return k != KeyCode::None && st().keyDown[idx(k)]; }
bool Input::GetKey(KeyCode k) { return k != KeyCode::None && st().keyHeld[idx(k)]; }
bool Input::GetKeyUp(KeyCode k) { return k != KeyCode::None && st().keyUp[idx(k)]; }
// The reference is to text that the next beginInputFrame() clears, so copy it to keep it longer.
// The same goes for droppedFiles().
const std::string& Input::inputString() { return st().text; }
const std::vector<std::string>& Input::droppedFiles() { return st().dropped; }

void InputEvents::pointerMove(Vector2 p) { st().queue.emplace_back(PointerEvent{PointerEvent::Move, p, 0}); }
void InputEvents::pointerDown(Vector2 p, int b) { st().queue.emplace_back(PointerEvent{PointerEvent::Down, p, b}); }
void InputEvents::pointerUp(Vector2 p, int b) { st().queue.emplace_back(PointerEvent{PointerEvent::Up, p, b}); }
void InputEvents::wheel(Vector2 d) { st().queue.emplace_back(PointerEvent{PointerEvent::Wheel, d, 0}); }
void InputEvents::touchDown(int f, Vector2 p) { st().queue.emplace_back(TouchEvent{TouchEvent::Down, f, p}); }
void InputEvents::touchMove(int f, Vector2 p) { st().queue.emplace_back(TouchEvent{TouchEvent::Move, f, p}); }
void InputEvents::touchUp(int f, Vector2 p) { st().queue.emplace_back(TouchEvent{TouchEvent::Up, f, p}); }
void InputEvents::keyDown(KeyCode k) { st().queue.emplace_back(KeyEvent{k, true}); }
void InputEvents::keyUp(KeyCode k) { st().queue.emplace_back(KeyEvent{k, false}); }
void InputEvents::text(std::string t) {
    text::makeValidUtf8(t);  // typed text ends up in names, preferences and snapshots
    st().queue.emplace_back(TextEvent{std::move(t)});
}

void InputEvents::fileDrop(std::string path) {
    if (!path.empty()) st().queue.emplace_back(DropEvent{std::move(path)});
}

// Acts at once, without waiting for a frame, and raises no release edges. The pointer position and
// the press claim are kept. A release arriving later for a forgotten button or key is ignored,
// since it is no longer held.
void InputEvents::clear() {
    State& s = st();
    s.dropped.clear();
    s.queue.clear();
    s.held = {};
    s.down = {};
    s.up = {};
    s.keyHeld = {};
    s.keyDown = {};
    s.keyUp = {};
    s.text.clear();
    s.touches.clear();
    s.scroll = {};
    s.mouseDelta = {};
}

void PointerCapture::claimPress() { st().pressClaimed = true; }
bool PointerCapture::pressClaimed() { return st().pressClaimed; }

namespace detail {

// Call once per frame, before anything reads Input: a second call would wipe the edges, text and
// drops of the first. Old edges go first, then touches age, and only then are new events applied.
void beginInputFrame() {
    State& s = st();
    s.down = {};
    s.up = {};
    s.keyDown = {};
    s.keyUp = {};
    s.text.clear();
    s.dropped.clear();
    s.scroll = {};
    // Taken before any event, so the delta spans the whole frame: moves from x = 10 to 14 and then
    // 20 give 10.
    Vector2 before = s.mouse;
    // Touches that ended last frame are gone; the others are stationary until they move.
    std::erase_if(s.touches, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    for (auto& t : s.touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }

    std::vector<Event> events;
    // Swapping empties the queue before the loop, so an event queued from now on waits for the
    // next frame.
    events.swap(s.queue);
    for (auto& ev : events) {
        if (auto* p = std::get_if<PointerEvent>(&ev)) {
            switch (p->kind) {
                case PointerEvent::Move: s.mouse = p->pos; break;
                case PointerEvent::Down:
                    s.mouse = p->pos;
                    // A repeated Down for a held button still moves the pointer but raises no
                    // second edge and does not drop the claim.
                    if (validButton(p->button) && !s.held[p->button]) {
                        s.down[p->button] = true;
                        s.held[p->button] = true;
                        // Only the primary button opens a new claim; pressing another one in
                        // mid-drag leaves the current claim standing.
                        if (p->button == 0) s.pressClaimed = false;
                    }
                    break;
                case PointerEvent::Up:
                    s.mouse = p->pos;
                    if (validButton(p->button) && s.held[p->button]) {
                        s.up[p->button] = true;
                        s.held[p->button] = false;
                    }
                    break;
                case PointerEvent::Wheel: s.scroll += p->pos; break;
            }
        } else if (auto* t = std::get_if<TouchEvent>(&ev)) {
            Touch* existing = findTouch(t->finger);
            if (t->kind == TouchEvent::Down) {
                if (!existing) s.touches.push_back(Touch{t->finger, t->pos, {}, TouchPhase::Began});
            } else if (existing) {
                // Added up against the last known position, so several moves in a frame count in
                // full: 100 to 104 to 110 gives 4 + 6 = 10.
                existing->deltaPosition += t->pos - existing->position;
                existing->position = t->pos;
                if (t->kind == TouchEvent::Up) existing->phase = TouchPhase::Ended;
                else if (existing->phase != TouchPhase::Began) existing->phase = TouchPhase::Moved;
            }
        } else if (auto* k = std::get_if<KeyEvent>(&ev)) {
            if (k->key == KeyCode::None) continue;
            size_t i = idx(k->key);
            // The held check swallows keyboard auto-repeat: only the first Down of a hold sets
            // keyDown.
            if (k->down && !s.keyHeld[i]) {
                s.keyDown[i] = true;
                s.keyHeld[i] = true;
            } else if (!k->down && s.keyHeld[i]) {
                s.keyUp[i] = true;
                s.keyHeld[i] = false;
            }
        } else if (auto* tx = std::get_if<TextEvent>(&ev)) {
            s.text += tx->text;
        } else if (auto* d = std::get_if<DropEvent>(&ev)) {
            if (s.dropped.size() < kMaxDropsPerFrame) s.dropped.push_back(std::move(d->path));
        }
    }
    s.mouseDelta = s.mouse - before;
}

}  // namespace detail
}  // namespace pf

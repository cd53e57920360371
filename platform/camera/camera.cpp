/*
 * Finds the main camera, converts between world, canvas and window coordinates, and delivers
 * pointer callbacks to world objects. Window conversions pass through the canvas, whose place in
 * the window Screen decides. A press picks the nearest object under the pointer, and gPressed
 * remembers it so that drag and release reach that object wherever the pointer has gone.
 */
#include "platform/camera/camera.h"

#include <limits>

#include "platform/camera/screen.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"

namespace pf {

Camera* Camera::main() {
    // The answer stands until the scene's objects or components change.
    static uint64_t knownGeneration = 0;
    static Camera* known = nullptr;
    const uint64_t generation = Engine::get().lookupGeneration();
    // Any change that affects findMain's answer must move the generation, or this returns a stale
    // pointer.
    if (generation == knownGeneration) return known;
    known = findMain();
    knownGeneration = generation;
    return known;
}

Camera* Camera::findMain() {
    Camera* fallback = nullptr;
    for (auto& go : Engine::get().objects()) {
        if (go->isDestroyed() || !go->activeInHierarchy()) continue;
        auto* cam = go->GetComponent<Camera>();
        if (!cam || !cam->enabled()) continue;
        // A tagged camera wins wherever it stands in the list, so an untagged one is only
        // remembered until the scan ends.
        if (go->CompareTag("MainCamera")) return cam;
        if (!fallback) fallback = cam;
    }
    return fallback;
}

float Camera::viewWidth() const { return viewHeight() * Screen::kReferenceWidth / Screen::kReferenceHeight; }

Vector3 Camera::CanvasToWorldPoint(Vector2 c, float d) const {
    Vector3 cam = transform().position();
    // Canvas y grows downward and world y upward, hence the swapped subtraction. With size 5 and
    // the camera at the origin the view is 10 by 17.78 units, so canvas (1280, 0) gives world
    // (8.89, 5).
    return {cam.x + (c.x / Screen::kReferenceWidth - 0.5f) * viewWidth(),
            cam.y + (0.5f - c.y / Screen::kReferenceHeight) * viewHeight(), cam.z + d};
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& s) const {
    return CanvasToWorldPoint(Screen::screenToCanvas({s.x, s.y}), s.z);
}

Vector2 Camera::WorldToCanvasPoint(const Vector3& w) const {
    Vector3 cam = transform().position();
    return {((w.x - cam.x) / viewWidth() + 0.5f) * Screen::kReferenceWidth,
            (0.5f - (w.y - cam.y) / viewHeight()) * Screen::kReferenceHeight};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& w) const {
    Vector2 p = Screen::canvasToScreen(WorldToCanvasPoint(w));
    return {p.x, p.y, w.z - transform().position().z};
}

PickResult Picking::PickAtScreen(Vector2 windowPoint, bool includeTriggers) {
    Camera* cam = Camera::main();
    if (!cam) return {};
    // Depth 0 will do, because in an orthographic view x and y are the same at every depth.
    Vector3 world = cam->ScreenToWorldPoint({windowPoint.x, windowPoint.y, 0});
    float camZ = cam->transform().position().z;
    PickResult best;
    float bestDepth = std::numeric_limits<float>::max();
    for (Collider* c : Physics::OverlapPointAll(world.xy(), includeTriggers)) {
        GameObject& go = c->gameObject();
        float depth = go.transform().position().z - camZ;
        if (depth < 0) continue;  // behind the camera
        // The strict comparison keeps the first collider reported when two lie at the same depth.
        if (depth < bestDepth) {
            bestDepth = depth;
            best.object = &go;
            best.point = {world.x, world.y, go.transform().position().z};
        }
    }
    return best;
}

namespace {
GameObject::Ref gPressed;

template <class Fn>
void sendToObject(GameObject* go, const char* what, Fn&& fn) {
    if (!go || go->isDestroyed()) return;
    // Indexed, with the size read again each time, because a callback may add components and
    // invalidate an iterator.
    for (size_t i = 0; i < go->components().size(); ++i) {
        Component* c = go->components()[i].get();
        if (!c->isActiveAndEnabled()) continue;
        Engine::guarded(*c, what, [&] { fn(*c); });
    }
}
}  // namespace

GameObject* Picking::pressedObject() { return gPressed.get(); }

namespace detail {
// World pointer callbacks: the interface had its chance in the systems' input phase.
void dispatchWorldPointer() {
    if (Input::GetMouseButtonDown(0)) {
        // Cleared even when the interface claims the press, so an earlier target gets no drags
        // from it.
        gPressed = {};
        if (!PointerCapture::pressClaimed()) {
            PickResult hit = Picking::PickAtScreen(Input::mousePosition());
            if (hit.object) {
                gPressed = hit.object->ref();
                sendToObject(hit.object, "OnPointerDown", [](Component& c) { c.OnPointerDown(); });
            }
        }
    }
    // Not an else of the press block: an object can get down and drag in the same frame.
    if (GameObject* go = gPressed.get()) {
        if (Input::GetMouseButton(0) || Input::GetMouseButtonUp(0))
            sendToObject(go, "OnPointerDrag", [](Component& c) { c.OnPointerDrag(); });
        if (Input::GetMouseButtonUp(0)) {
            // Cleared before the callback, so pressedObject() is already nullptr inside
            // OnPointerUp.
            gPressed = {};
            sendToObject(go, "OnPointerUp", [](Component& c) { c.OnPointerUp(); });
        }
    }
}
}  // namespace detail

}  // namespace pf

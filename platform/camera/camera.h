#pragma once
// An orthographic camera looking along +z. Its view is exactly the reference canvas:
// 2 * orthographicSize world units tall, 16:9 wide.
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace pf {

class Camera : public Component {
public:
    float orthographicSize = 5.0f;
    Color backgroundColor{0.05f, 0.07f, 0.1f, 1};
    // Drawing order among cameras; higher draws later.
    float depth = 0;

    // The camera tagged "MainCamera", else the first enabled camera; nullptr when none.
    static Camera* main();

    float viewHeight() const { return orthographicSize * 2; }
    float viewWidth() const;
    // screen = (window x, window y, distance in front of the camera).
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    // Result z = distance in front of the camera.
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    Vector2 WorldToCanvasPoint(const Vector3& world) const;
    Vector3 CanvasToWorldPoint(Vector2 canvas, float depth) const;

private:
    static Camera* findMain();
};

struct PickResult {
    GameObject* object = nullptr;
    Vector3 point;
};

class Picking {
public:
    // The object whose collider lies under the window point, nearest to the main camera.
    static PickResult PickAtScreen(Vector2 windowPoint, bool includeTriggers = false);
    // The object the current press went to (world pointer callbacks), or nullptr.
    static GameObject* pressedObject();
};

}  // namespace pf

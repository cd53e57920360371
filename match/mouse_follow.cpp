/*
 * Moves its object to the pointer's world position on every update, keeping z at zOffset, and
 * leaves it where it is while there is no main camera.
 */
#include "match/mouse_follow.h"

#include "platform/camera/camera.h"
#include "platform/core/transform.h"
#include "platform/input/input.h"

using namespace pf;

void mouseFollow::Start() {
    Vector3 p = transform().position();
    transform().setPosition({p.x, p.y, zOffset});
}

void mouseFollow::Update() {
    Camera* cam = Camera::main();
    if (!cam) return;
    Vector2 pointer = Input::mousePosition();
    // The camera stands 10 units in front of the table plane.
    tmpPosition = cam->ScreenToWorldPoint({pointer.x, pointer.y, 10});
    transform().setPosition({tmpPosition.x, tmpPosition.y, zOffset});
}

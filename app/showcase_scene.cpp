#include "app/showcase_scene.h"

#include "platform/camera/camera.h"
#include "platform/core/game_object.h"

namespace pitchflick {

using namespace pf;

void buildShowcaseScene() {
    GameObject& cam = GameObject::Create("Main Camera");
    cam.setTag("MainCamera");
    cam.transform().setPosition({0, 0, -10.5f});
    cam.AddComponent<Camera>().orthographicSize = 9.0f;
}

}  // namespace pitchflick

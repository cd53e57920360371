#pragma once
// What a sprite or quad is drawn with: a texture, a tint, and the name of the shader.
#include "platform/core/math.h"
#include "platform/log/log.h"
#include "platform/render/texture.h"

#include <array>
#include <algorithm>
#include <memory>
#include <string>
#include <string_view>

namespace pf {

struct Material {
    // The shaders the renderer implements.
    static constexpr std::array<std::string_view, 2> kKnownShaders = {"Unlit/Transparent", "Sprites/Default"};

    std::shared_ptr<Texture> mainTexture;
    Color color = Color::white();
    std::string shaderName;

    static bool IsKnownShader(std::string_view shader) {
        return std::find(kKnownShaders.begin(), kKnownShaders.end(), shader) != kKnownShaders.end();
    }

    // nullptr, with an error line, for a shader the renderer does not have.
    static std::shared_ptr<Material> Create(std::string_view shader) {
        if (!IsKnownShader(shader)) {
            log::errorf("Unknown shader: {}", shader);
            return nullptr;
        }
        auto m = std::make_shared<Material>();
        m->shaderName = std::string(shader);
        return m;
    }
};

}  // namespace pf

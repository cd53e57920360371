#pragma once
// What the picture generators share: colours from bytes and writing a finished picture as PNG.
#include <filesystem>
#include <fstream>

#include "platform/core/math.h"
#include "platform/render/texture.h"

namespace drawing {

inline constexpr float kPi = 3.14159265f;

inline pf::Color rgb(int r, int g, int b, int a = 255) { return pf::Color::FromBytes(r, g, b, a); }

// False when the picture could not be encoded or the file not written.
inline bool save(const pf::Texture& tex, const std::filesystem::path& file) {
    auto png = tex.EncodeToPNG();
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    return !png.empty() && static_cast<bool>(out);
}

}  // namespace drawing

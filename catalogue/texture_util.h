#pragma once
// Logos and flags by name from the assets, stored logos from their PNG bytes, and resizing.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/render/texture.h"

class TextureUtil {
public:
    // "Logos/<name>.png", the name trimmed; none (with an error line) when there is no such image.
    // Callers fall back to "default" themselves.
    static std::shared_ptr<pf::Texture> LoadTexture(std::string_view iconName);
    // "Flags/<code in lower case>.png"; an empty code, or kUnknownCountry, means "default", and a
    // code without a flag gives the default flag after an error line.
    static std::shared_ptr<pf::Texture> LoadFlag(std::string_view country);
    // The country the account stores when it could not find the player's.
    static constexpr std::string_view kUnknownCountry = "Unknown";
    // A picture the player stored, as a new texture; none (logged) when the bytes do not decode.
    static std::shared_ptr<pf::Texture> DecodeLogo(std::span<const std::uint8_t> png);
    // A linearly filtered copy of the new size; none (logged) for a missing source or bad size.
    static std::shared_ptr<pf::Texture> ResizeTexture(const std::shared_ptr<pf::Texture>& sourceTexture,
                                                      int newWidth, int newHeight);
    // The image "Logos/<name>.png" exists (the name trimmed and safe as a file name).
    static bool LogoExists(std::string_view iconName);
};

#include "catalogue/texture_util.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <filesystem>

#include "catalogue/catalogue_tables.h"
#include "platform/files/assets.h"
#include "platform/log/log.h"

using namespace pf;

namespace {

// Image names come from tables and from saved files; a name must stay inside its folder.
bool safeName(std::string_view n) {
    if (n.empty() || n == "." || n == "..") return false;
    // The explicit length 3 keeps the NUL in the search set; without it the view would end before
    // that character.
    return n.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

std::string imagePath(std::string_view folder, std::string_view name) {
    return assetPath(std::string(folder) + "/" + std::string(name) + ".png");
}

bool isFile(const std::string& path) {
    std::error_code ec;
    // The error_code overload reports a failed lookup as false instead of throwing.
    return std::filesystem::is_regular_file(path, ec);
}

std::string lower(std::string_view s) {
    std::string out(s);
    // The cast matters because std::tolower is undefined for negative char values, which non-ASCII
    // bytes can be.
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

// Trims and checks the name as LoadTexture does but decodes nothing, so a true result does not
// promise that the image loads.
bool TextureUtil::LogoExists(std::string_view iconName) {
    std::string name = catalogue_tables::trim(iconName);
    return safeName(name) && isFile(imagePath("Logos", name));
}

std::shared_ptr<Texture> TextureUtil::LoadTexture(std::string_view iconName) {
    try {
        std::string name = catalogue_tables::trim(iconName);
        std::string path = imagePath("Logos", name);
        if (!safeName(name) || !isFile(path)) {
            log::error("Failed to load texture: Logos/" + std::string(iconName));
            return nullptr;
        }
        std::string why;
        auto tex = Texture::LoadFromFile(path, &why);
        if (!tex) log::error("Error loading texture: " + std::string(iconName) + " " + why);
        return tex;
    } catch (const std::exception& e) {
        log::error("Error loading texture: " + std::string(iconName) + " " + e.what());
        return nullptr;
    }
}

std::shared_ptr<Texture> TextureUtil::LoadFlag(std::string_view country) {
    // "Unknown" is what the account holds when it found no country: no code, so no error.
    if (country == kUnknownCountry) country = {};
    std::string code = country.empty() ? std::string("default") : lower(country);
    try {
        std::string path = imagePath("Flags", code);
        if (!safeName(code) || !isFile(path)) {
            log::error("Failed to load texture: Flags/" + std::string(country.empty() ? "default" : country));
            return code == "default" ? nullptr : LoadFlag("default");
        }
        std::string why;
        auto tex = Texture::LoadFromFile(path, &why);
        if (!tex) log::error("Error loading texture: " + std::string(country) + " " + why);
        return tex;
    } catch (const std::exception& e) {
        log::error("Error loading texture: " + std::string(country) + " " + e.what());
        return nullptr;
    }
}

std::shared_ptr<Texture> TextureUtil::DecodeLogo(std::span<const std::uint8_t> png) { return Texture::LoadImage(png); }

std::shared_ptr<Texture> TextureUtil::ResizeTexture(const std::shared_ptr<Texture>& sourceTexture, int newWidth,
                                                    int newHeight) {
    if (!sourceTexture) {
        log::error("Cannot resize a missing texture");
        return nullptr;
    }
    auto out = sourceTexture->Resized(newWidth, newHeight);
    if (out) out->Apply();
    return out;
}

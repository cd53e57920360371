/*
 * Holds helpers the match art builders share: they spell values for cache keys, provide a white
 * pixel to tint, and create an object with one sprite or text on it. The two add functions return
 * the new component so the caller can go on setting it up.
 */
#include "match/content/content_util.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/render/texture.h"
#include "platform/render/world_renderers.h"

namespace match_content {

std::string recipeOf(float v) {
    // The bits are copied rather than printed as a decimal, so values that differ only slightly
    // still get different keys. 1.0f becomes "3f800000 ": eight digits, a space and the terminator
    // fill the ten bytes.
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    char out[10];
    std::snprintf(out, sizeof out, "%08x ", bits);
    return out;
}

std::string recipeOf(pf::Color c) { return recipeOf(c.r) + recipeOf(c.g) + recipeOf(c.b) + recipeOf(c.a); }

std::shared_ptr<pf::Texture> whiteTexture() {
    // Made on the first call and then shared by all callers, so colour belongs on the sprite and
    // not in this texture.
    static std::shared_ptr<pf::Texture> tex = [] {
        auto t = pf::Texture::Create(1, 1);
        t->SetPixel(0, 0, pf::Color::white());
        t->name = "white";
        t->Apply();
        return t;
    }();
    return tex;
}

pf::SpriteRenderer& addSprite(const std::string& name, pf::Transform* parent, pf::Vector3 localPos,
                              std::shared_ptr<pf::Texture> texture, pf::Vector2 size, int layer, int order,
                              pf::Color color) {
    // A null texture is accepted here; the scoreboard's logos and flags start that way.
    pf::GameObject& go = pf::GameObject::Create(name, parent);
    go.transform().setLocalPosition(localPos);
    auto& s = go.AddComponent<pf::SpriteRenderer>();
    s.texture = std::move(texture);
    s.size = size;
    s.color = color;
    s.sortingLayer = layer;
    s.sortingOrder = order;
    return s;
}

pf::WorldText& addText(const std::string& name, pf::Transform* parent, pf::Vector3 localPos, float fontSize,
                       pf::Color color, int layer, int order, bool bold, pf::TextAlign align) {
    pf::GameObject& go = pf::GameObject::Create(name, parent);
    go.transform().setLocalPosition(localPos);
    auto& t = go.AddComponent<pf::WorldText>();
    t.fontSize = fontSize;
    t.color = color;
    t.bold = bold;
    t.align = align;
    t.sortingLayer = layer;
    t.sortingOrder = order;
    return t;
}

}  // namespace match_content

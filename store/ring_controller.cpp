/*
 * Reads the ring catalogue from JSON, sells rings against the coin balance and lays a ring's frame
 * over a logo pixel by pixel. Instance() creates the shared controller on first use, loads the
 * catalogue and adds the ownership saved in the preferences. Both forms of applyRing() have
 * loadPictures() read the frames first and then pass logo and frame to mergeTexture(). When the
 * merge yields nothing, they return the logo they were given.
 */
#include "store/ring_controller.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <mutex>
#include <stdexcept>

#include "catalogue/texture_util.h"
#include "platform/files/assets.h"
#include "platform/log/log.h"
#include "platform/prefs/player_prefs.h"
#include "platform/render/texture.h"
#include "store/coin_manager.h"

namespace {
std::unique_ptr<RingController>& slot() {
    static std::unique_ptr<RingController> s;
    return s;
}

std::shared_ptr<pf::Texture> picture(const std::string& path) {
    if (path.empty()) return nullptr;
    std::string error;
    auto tex = pf::Texture::LoadFromFile(pf::assetPath(path), &error);
    if (tex) tex->name = path;
    return tex;
}

// A missing field gives an empty path, meaning no picture. A field that is present but not text,
// null included, throws with the field's name.
std::string pathField(const nlohmann::json& e, const char* field) {
    if (!e.contains(field)) return {};
    if (!e[field].is_string()) throw std::runtime_error(std::string("the ring's ") + field + " is not a file name");
    return e[field].get<std::string>();
}
}  // namespace

RingController& RingController::Instance() {
    if (!slot()) {
        slot() = std::make_unique<RingController>();
        slot()->load();
    }
    return *slot();
}

// Destroys the controller, and the next Instance() loads a fresh one. A reference obtained from
// Instance() must not be kept across this call.
void RingController::restart() { slot().reset(); }

// The first bad entry throws and no partial list is returned, so one faulty ring costs the whole
// catalogue. Price and the two flags have defaults when absent, but a value of the wrong type
// makes the JSON library throw too.
std::vector<std::shared_ptr<Ring>> RingController::parse(const nlohmann::json& doc, bool loadPictures) {
    if (!doc.is_array()) throw std::runtime_error("the catalogue is not a list");
    std::vector<std::shared_ptr<Ring>> out;
    for (const auto& e : doc) {
        if (!e.is_object() || !e.contains("id") || !e["id"].is_string() || !e.contains("name"))
            throw std::runtime_error("a ring lacks its id or name");
        auto r = std::make_shared<Ring>();
        r->id = e["id"].get<std::string>();
        r->name = e["name"].get<std::string>();
        r->price = e.value("price", 0);
        // A negative price would pass the balance check in PurchaseRing() even with no coins.
        if (r->price < 0) throw std::runtime_error("negative price for " + r->id);
        r->unlocked = e.value("unlocked", false);
        r->selected = e.value("selected", false);
        r->texturePath = pathField(e, "texture");
        r->textureSmallPath = pathField(e, "texture_small");
        // The parameter hides the function of the same name, hence the class name in front.
        if (loadPictures) RingController::loadPictures(*r);
        out.push_back(std::move(r));
    }
    return out;
}

void RingController::loadPictures(const Ring& ring) {
    // Logos may be framed off the main thread.
    static std::mutex reading;
    // Taken before the flag is tested: a second thread waits here until the frames are in place
    // instead of reading them again. The one lock covers all rings, so reads of different rings
    // also take turns.
    std::lock_guard lock(reading);
    if (ring.picturesRead) return;
    ring.texture = picture(ring.texturePath);
    ring.texture_small = picture(ring.textureSmallPath);
    // Set even when a picture came back empty, so a missing file is not tried again for this ring.
    ring.picturesRead = true;
}

void RingController::load() {
    const std::string path = pf::assetPath("data/rings.json");
    try {
        std::ifstream in(path);
        if (!in) throw std::runtime_error("cannot open " + path);
        rings = parse(nlohmann::json::parse(in));
    } catch (const std::exception& e) {
        pf::log::errorf("Ring catalogue not loaded: {}", e.what());
        // After a failure the controller stays usable with no rings: lookups give null, purchases
        // give false and logos stay unframed.
        rings.clear();
    }
    // The saved value can only add ownership; a ring the catalogue marks as unlocked stays so
    // whatever the preferences hold.
    for (auto& r : rings) r->unlocked = r->unlocked || pf::PlayerPrefs::GetInt(kKeyPrefix + r->id, 0) == 1;
}

bool RingController::PurchaseRing(const std::string& id) {
    for (auto& r : rings) {
        if (r->id != id || r->unlocked) continue;
        // A balance equal to the price is enough: with a price of 300, 300 coins buy the ring and
        // 299 do not.
        if (CoinManager::GetCoin() < r->price) return false;
        r->unlocked = true;
        pf::PlayerPrefs::SetInt(kKeyPrefix + r->id, 1);
        CoinManager::RemoveCoin(r->price);
        return true;
    }
    return false;
}

// The first flagged entry decides, even if it is "simple"; later flagged ones are not looked at.
// getRingById() differs in that it does return the "simple" entry.
std::shared_ptr<Ring> RingController::GetRing() const {
    for (const auto& r : rings)
        if (r->selected) return r->id == kNoRing ? nullptr : r;
    return nullptr;
}

std::shared_ptr<Ring> RingController::getRingById(const std::string& id) const {
    for (const auto& r : rings)
        if (r->id == id) return r;
    return nullptr;
}

std::shared_ptr<pf::Texture> RingController::applyRing(const std::shared_ptr<pf::Texture>& texture) const {
    auto ring = GetRing();
    if (!ring || !texture) return texture;
    bool large = texture->width() == kLargeLogo && texture->height() == kLargeLogo;
    // Has to come before a frame is picked, as both frame fields are empty until the first read.
    loadPictures(*ring);
    auto merged = mergeTexture(texture, large ? ring->texture : ring->texture_small);
    return merged ? merged : texture;
}

std::shared_ptr<pf::Texture> RingController::applyRing(const std::shared_ptr<pf::Texture>& texture, const Ring* ring) {
    if (!ring || !texture) return texture;
    loadPictures(*ring);
    std::shared_ptr<pf::Texture> merged;
    if (texture->width() == kLargeLogo && texture->height() == kLargeLogo) {
        // An 800 x 800 logo and its frame are both brought to 200 x 200, so the merge visits
        // 40,000 pixels and the result is smaller than the logo passed in.
        auto logo = TextureUtil::ResizeTexture(texture, kMergedLarge, kMergedLarge);
        auto frame = TextureUtil::ResizeTexture(ring->texture, kMergedLarge, kMergedLarge);
        merged = mergeTexture(logo, frame);
    } else {
        // A logo smaller than the frame is scaled up to it first; read past its edge it would
        // sit in a corner of the ring.
        auto logo = texture;
        const auto& frame = ring->texture_small;
        // Height is compared with the frame's width because the merge treats frames as square. A
        // 128 x 128 logo under a frame 150 wide is scaled to 150 x 150.
        if (frame && (logo->width() < frame->width() || logo->height() < frame->width()))
            logo = TextureUtil::ResizeTexture(texture, frame->width(), frame->width());
        merged = mergeTexture(logo, frame);
    }
    return merged ? merged : texture;
}

// Straight-line distance over all four channels, with the threshold itself excluded. Against the
// key colour (0.4, 1, 0, 1), the pixel (0.5, 0.9, 0.1, 1) lies about 0.17 away and matches at 0.2;
// the same green with alpha 0 lies 1 away and does not.
bool RingController::colorSimilar(pf::Color a, pf::Color b, float threshold) {
    float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b, da = a.a - b.a;
    return std::sqrt(dr * dr + dg * dg + db * db + da * da) < threshold;
}

std::shared_ptr<pf::Texture> RingController::mergeTexture(const std::shared_ptr<pf::Texture>& extractedTexture,
                                                          const std::shared_ptr<pf::Texture>& frameTexture) {
    if (!extractedTexture || !frameTexture) {
        pf::log::error(std::string("Error merging textures: ") + (frameTexture ? "no logo" : "no frame"));
        return nullptr;
    }
    // The frame's width sets both sides of the result, so frames are expected to be square.
    const int n = frameTexture->width();
    auto out = pf::Texture::Create(n, n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            pf::Color f = frameTexture->GetPixel(x, y);
            // The cut-away colour becomes a hole whatever the logo has there, which is how the
            // area outside the ring is removed.
            if (colorSimilar(f, kKeyGreen, kKeyThreshold)) {
                out->SetPixel(x, y, {0, 0, 0, 0});
                continue;
            }
            // Beyond a smaller logo its edge pixels repeat (the picture's own rule).
            pf::Color l = extractedTexture->GetPixel(x, y);
            // The frame's alpha is the blend weight: logo red 0.2 under frame red 0.8 at alpha 0.5
            // gives 0.2 + 0.5 * 0.6 = 0.5.
            float t = std::clamp(f.a, 0.0f, 1.0f);
            pf::Color c{l.r + t * (f.r - l.r), l.g + t * (f.g - l.g), l.b + t * (f.b - l.b), l.a + t * (f.a - l.a)};
            // Where logo and frame are both fully transparent the result is opaque white, and any
            // other blend is made opaque. Only the cut-away pixels above stay transparent.
            out->SetPixel(x, y, c.a == 0 ? pf::Color{1, 1, 1, 1} : pf::Color{c.r, c.g, c.b, 1});
        }
    out->name = extractedTexture->name + "+" + frameTexture->name;
    out->Apply();
    return out;
}

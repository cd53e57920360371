#pragma once
// The unit-ring catalogue and the composition of a ring onto a logo. Ownership is kept in
// "ring-<id>"; the catalogue is read from assets/data/rings.json on first use. The ring "simple"
// stands for no ring.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/math.h"

namespace pf {
class Texture;
}

struct Ring {
    std::string id;
    std::string name;  // key of the "Store" string table
    int price = 0;
    bool unlocked = false;
    // The frames are read from the assets when first needed (RingController::loadPictures):
    // most runs show one ring, and reading all of them costs more than a match's frames.
    mutable std::shared_ptr<pf::Texture> texture;        // frame of an 800 x 800 logo
    mutable std::shared_ptr<pf::Texture> texture_small;  // frame of a logo of any other size
    std::string texturePath, textureSmallPath;           // asset paths; empty for none
    mutable bool picturesRead = false;
    bool selected = false;                                // the ring of masked team logos
};

class RingController {
public:
    static constexpr const char* kKeyPrefix = "ring-";
    static constexpr const char* kFavKey = "favRing";
    static constexpr const char* kSelectedKey = "selected_ring";
    static constexpr const char* kNoRing = "simple";
    static constexpr int kLargeLogo = 800;
    static constexpr int kMergedLarge = 200;
    // The frames' cut-away colour and how close a pixel must be to count as it.
    static constexpr pf::Color kKeyGreen{0.4f, 1, 0, 1};
    static constexpr float kKeyThreshold = 0.2f;

    std::vector<std::shared_ptr<Ring>> rings;

    static RingController& Instance();
    // Reads the catalogue again, as a new run would.
    static void restart();

    // False (nothing taken) for an unknown or owned ring, or one dearer than the balance.
    bool PurchaseRing(const std::string& id);
    // The flagged ring of masked logos; none when it is "simple" or nothing is flagged.
    std::shared_ptr<Ring> GetRing() const;
    std::shared_ptr<Ring> getRingById(const std::string& id) const;

    std::shared_ptr<pf::Texture> applyRing(const std::shared_ptr<pf::Texture>& texture) const;
    static std::shared_ptr<pf::Texture> applyRing(const std::shared_ptr<pf::Texture>& texture, const Ring* ring);

    // The frame laid over the logo, frame-sized; none (logged) when either picture is missing.
    static std::shared_ptr<pf::Texture> mergeTexture(const std::shared_ptr<pf::Texture>& extractedTexture,
                                                     const std::shared_ptr<pf::Texture>& frameTexture);
    static bool colorSimilar(pf::Color a, pf::Color b, float threshold);

    // Parses a catalogue document; throws with the reason. The pictures are read at first use,
    // or now with `loadPictures`.
    static std::vector<std::shared_ptr<Ring>> parse(const nlohmann::json& doc, bool loadPictures = false);
    // Reads the ring's frames if they have not been read yet (a missing one stays empty).
    static void loadPictures(const Ring& ring);

private:
    void load();
};

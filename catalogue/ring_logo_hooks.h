#pragma once
// How team logos meet unit rings. The ring catalogue owns the ring records and their
// composition; it fills these in when it starts. Until then logos are shown without a frame.
#include <functional>
#include <memory>
#include <string>

#include "platform/render/texture.h"

struct Ring;  // a unit ring record of the ring catalogue

struct RingLogoHooks {
    // The ring's id; "simple" stands for no ring.
    static inline std::function<std::string(const Ring&)> ringId;
    // The default ring mask put over a logo (the ring catalogue's selected ring).
    static inline std::function<std::shared_ptr<pf::Texture>(const std::shared_ptr<pf::Texture>&)> applyDefaultRing;
    // A chosen ring put over a logo.
    static inline std::function<std::shared_ptr<pf::Texture>(const std::shared_ptr<pf::Texture>&, const Ring&)>
        applyRing;

    // True when `ring` is given and is a real frame (not "simple"). A ring whose id cannot be
    // read is treated as no frame.
    static bool isFrame(const Ring* ring) { return ring && ringId && ringId(*ring) != "simple"; }
    static std::shared_ptr<pf::Texture> mask(const std::shared_ptr<pf::Texture>& logo) {
        return applyDefaultRing && logo ? applyDefaultRing(logo) : logo;
    }
    static std::shared_ptr<pf::Texture> frame(const std::shared_ptr<pf::Texture>& logo, const Ring& ring) {
        return applyRing && logo ? applyRing(logo, ring) : logo;
    }

    static void clear() {
        ringId = nullptr;
        applyDefaultRing = nullptr;
        applyRing = nullptr;
    }
};

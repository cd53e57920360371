#pragma once
// A team of the catalogue: a built-in table row or a team the player created.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/sprite.h"
#include "platform/json/records.h"
#include "platform/render/material.h"
#include "platform/render/texture.h"

struct Ring;

struct TeamObject {
    static constexpr std::int32_t kPlaceholderId = 999999;
    // Ids above this belong to teams the player created.
    static constexpr std::int32_t kLastBuiltInId = 100000;

    std::optional<std::string> name;
    std::optional<std::string> teamIcon;
    std::int32_t teamPrice = 0;
    std::int32_t strength = 0;
    std::int32_t teamId = 0;
    std::optional<std::string> arabicName;
    std::shared_ptr<pf::Texture> teamTexture;   // last logo loaded or decoded
    std::shared_ptr<pf::Texture> maskTexture;   // the logo under the default ring mask
    std::shared_ptr<pf::Material> teamMaterial; // shows the unmasked logo
    std::optional<std::vector<std::string>> leaguesShortName;

    // The player's new name when there is one, else the name for the interface language.
    std::string getName(bool arabicFix) const;
    std::string getLatinName() const { return name.value_or(""); }
    // The logo, under the default ring mask or a chosen ring; none without a logo name.
    std::shared_ptr<pf::Texture> getTeamIcon(bool applyMask, const Ring* ring);
    std::shared_ptr<pf::Material> getTeamMaterial(bool applyMask);
    std::optional<Sprite> GetSprite();
    std::array<float, 4> getTeamAttributes() const { return {10, 10, 10, 10}; }

    bool belongsTo(const std::string& shortName) const;

    PF_RECORD(TeamObject, name, teamIcon, teamPrice, strength, teamId, arabicName, PF_SKIP(teamTexture),
              PF_SKIP(maskTexture), PF_SKIP(teamMaterial), leaguesShortName)
};

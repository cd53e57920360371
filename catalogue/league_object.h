#pragma once
// A league of the catalogue: its teams are those that list its short name.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/json/records.h"
#include "platform/render/material.h"
#include "platform/render/texture.h"

struct TeamObject;

struct LeagueObject {
    static constexpr std::int32_t kPlaceholderId = 999999;
    // A league cup's id is its league's id plus this.
    static constexpr std::int32_t kLeagueCupOffset = 10000;
    static constexpr std::int32_t kLastBuiltInId = 99999;

    std::optional<std::string> leagueName;
    std::optional<std::string> leagueIcon;
    std::optional<std::string> flagIcon;
    std::int32_t leagueId = 0;
    std::optional<std::string> arabicName;
    std::shared_ptr<pf::Texture> leagueTexture;
    std::shared_ptr<pf::Material> leagueMaterial;
    std::optional<std::string> shortName;
    std::optional<std::vector<std::string>> cups;
    std::optional<std::vector<std::string>> default_teams;
    std::optional<std::string> iso;

    std::string getName(bool fixAra) const;
    std::shared_ptr<pf::Texture> getLeagueIcon();
    std::shared_ptr<pf::Material> GetMaterial();
    std::shared_ptr<pf::Texture> getFlagIcon() const { return nullptr; }
    // The player's cup list for this league when there is one, else `cups` (may be none).
    std::optional<std::vector<std::string>> getCups() const;
    std::vector<std::shared_ptr<TeamObject>> getTeams(bool sort) const;

    PF_RECORD(LeagueObject, leagueName, leagueIcon, flagIcon, leagueId, arabicName, PF_SKIP(leagueTexture),
              PF_SKIP(leagueMaterial), shortName, cups, default_teams, iso)
};

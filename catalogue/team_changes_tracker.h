#pragma once
// The player's changes to the catalogue: new names and logos, created teams, leagues and cups,
// and cup settings. Every display lookup of a record asks it first; "no change" means the
// record's own value. The queries are virtual so a store can be stood in for.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/cup32_teams.h"
#include "catalogue/league_object.h"
#include "catalogue/team_object.h"
#include "platform/render/texture.h"

class TeamChangesTracker {
public:
    virtual ~TeamChangesTracker() = default;

    // Created by the player; the very objects the catalogue lists hold.
    std::vector<std::shared_ptr<TeamObject>> createdTeams;
    std::vector<std::shared_ptr<LeagueObject>> createdLeagues;
    std::vector<std::shared_ptr<Cup32Teams>> createdCups;

    // The store of this player, or an empty one.
    static std::shared_ptr<TeamChangesTracker> LoadFromFile();

    virtual bool teamHasNameChange(std::int32_t teamId) const;
    virtual std::optional<std::string> getNewName(std::int32_t teamId) const;
    virtual bool teamHasLogoChange(std::int32_t teamId) const;
    virtual std::optional<std::vector<std::uint8_t>> getNewLogo(std::int32_t teamId) const;
    virtual std::shared_ptr<pf::Texture> getNewLogoTexture(std::int32_t teamId) const;

    virtual bool leagueHasNameChange(std::int32_t leagueId) const;
    virtual std::optional<std::string> getNewLeagueName(std::int32_t leagueId) const;
    virtual bool leagueHasLogoChange(std::int32_t leagueId) const;
    virtual std::optional<std::vector<std::uint8_t>> getNewLeagueLogo(std::int32_t leagueId) const;
    virtual bool leagueHasCupChange(std::int32_t leagueId) const;
    virtual std::optional<std::vector<std::string>> getNewCups(std::int32_t leagueId) const;

    virtual bool cupHasNameChange(std::int32_t cupId) const;
    virtual std::optional<std::string> getNewCupName(std::int32_t cupId) const;
    virtual bool cupHasLogoChange(std::int32_t cupId) const;
    virtual std::optional<std::vector<std::uint8_t>> getNewCupLogo(std::int32_t cupId) const;
    virtual std::shared_ptr<pf::Texture> getNewCupLogoTexture(std::int32_t cupId) const;
    virtual bool cupHasLeagueChange(std::int32_t cupId) const;
    virtual std::optional<std::vector<std::int32_t>> getNewCupLeagues(std::int32_t cupId) const;
    virtual bool cupHasDefaultTeamsChange(std::int32_t cupId) const;
    virtual std::optional<std::vector<std::int32_t>> getNewCupDefaultTeams(std::int32_t cupId) const;
    virtual bool cupHasSizeChange(std::int32_t cupId) const;
    // 32 without a record.
    virtual std::int32_t getNewCupSize(std::int32_t cupId) const;
    virtual bool cupHasGroupChange(std::int32_t cupId) const;
    // True without a record.
    virtual bool getNewCupGroups(std::int32_t cupId) const;
};

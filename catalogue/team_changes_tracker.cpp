#include "catalogue/team_changes_tracker.h"

// No change is kept yet: every query answers "no change" and the built-in values show.

std::shared_ptr<TeamChangesTracker> TeamChangesTracker::LoadFromFile() { return std::make_shared<TeamChangesTracker>(); }

bool TeamChangesTracker::teamHasNameChange(std::int32_t) const { return false; }
std::optional<std::string> TeamChangesTracker::getNewName(std::int32_t) const { return std::nullopt; }
bool TeamChangesTracker::teamHasLogoChange(std::int32_t) const { return false; }
std::optional<std::vector<std::uint8_t>> TeamChangesTracker::getNewLogo(std::int32_t) const { return std::nullopt; }
std::shared_ptr<pf::Texture> TeamChangesTracker::getNewLogoTexture(std::int32_t) const { return nullptr; }

bool TeamChangesTracker::leagueHasNameChange(std::int32_t) const { return false; }
std::optional<std::string> TeamChangesTracker::getNewLeagueName(std::int32_t) const { return std::nullopt; }
bool TeamChangesTracker::leagueHasLogoChange(std::int32_t) const { return false; }
std::optional<std::vector<std::uint8_t>> TeamChangesTracker::getNewLeagueLogo(std::int32_t) const {
    return std::nullopt;
}
bool TeamChangesTracker::leagueHasCupChange(std::int32_t) const { return false; }
std::optional<std::vector<std::string>> TeamChangesTracker::getNewCups(std::int32_t) const { return std::nullopt; }

bool TeamChangesTracker::cupHasNameChange(std::int32_t) const { return false; }
std::optional<std::string> TeamChangesTracker::getNewCupName(std::int32_t) const { return std::nullopt; }
bool TeamChangesTracker::cupHasLogoChange(std::int32_t) const { return false; }
std::optional<std::vector<std::uint8_t>> TeamChangesTracker::getNewCupLogo(std::int32_t) const { return std::nullopt; }
std::shared_ptr<pf::Texture> TeamChangesTracker::getNewCupLogoTexture(std::int32_t) const { return nullptr; }
bool TeamChangesTracker::cupHasLeagueChange(std::int32_t) const { return false; }
std::optional<std::vector<std::int32_t>> TeamChangesTracker::getNewCupLeagues(std::int32_t) const {
    return std::nullopt;
}
bool TeamChangesTracker::cupHasDefaultTeamsChange(std::int32_t) const { return false; }
std::optional<std::vector<std::int32_t>> TeamChangesTracker::getNewCupDefaultTeams(std::int32_t) const {
    return std::nullopt;
}
bool TeamChangesTracker::cupHasSizeChange(std::int32_t) const { return false; }
std::int32_t TeamChangesTracker::getNewCupSize(std::int32_t) const { return 32; }
bool TeamChangesTracker::cupHasGroupChange(std::int32_t) const { return false; }
bool TeamChangesTracker::getNewCupGroups(std::int32_t) const { return true; }

#pragma once
// The player's changes to the catalogue: new names and logos, created teams, leagues and cups,
// and cup settings. Every display lookup of a record asks it first; "no change" means the
// record's own value. Every change rewrites "/teameditor.json" whole before it returns; a
// failing write throws (the change stays in memory) so the calling screen can say so.
// The queries are virtual so a store can be stood in for.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/cup32_teams.h"
#include "catalogue/league_object.h"
#include "catalogue/team_object.h"
#include "platform/json/records.h"
#include "platform/render/texture.h"

// A name or a logo change of a team, league or cup; the other member stays empty.
struct TeamChange {
    std::int32_t TeamId = 0;
    std::optional<std::string> NewName;
    std::optional<std::vector<std::uint8_t>> NewLogo;
    PF_RECORD(TeamChange, TeamId, NewName, NewLogo)
};

struct LeagueCupChanges {
    std::int32_t leagueId = 0;
    std::optional<std::vector<std::string>> cups;
    PF_RECORD(LeagueCupChanges, leagueId, cups)
};

struct CupLeagueChanges {
    std::int32_t cupId = 0;
    std::optional<std::vector<std::int32_t>> leagues;
    PF_RECORD(CupLeagueChanges, cupId, leagues)
};

struct CupDefaultTeamsChanges {
    std::int32_t cupId = 0;
    std::optional<std::vector<std::int32_t>> teams;
    PF_RECORD(CupDefaultTeamsChanges, cupId, teams)
};

struct CupSizeChanges {
    std::int32_t cupId = 0;
    std::int32_t newSize = 32;
    PF_RECORD(CupSizeChanges, cupId, newSize)
};

struct CupGroupChanges {
    std::int32_t cupId = 0;
    bool hasGroups = true;
    PF_RECORD(CupGroupChanges, cupId, hasGroups)
};

// The highest id of each kind ever handed out, so a deleted item's id is never given again:
// save slots and seeded-team lists still refer to it. Older readers ignore the member.
struct CreatedIdMarks {
    static constexpr std::int32_t kNone = 100000;
    std::int32_t team = kNone;
    std::int32_t league = kNone;
    std::int32_t cup = kNone;
    PF_RECORD(CreatedIdMarks, team, league, cup)
};

class TeamChangesTracker {
public:
    virtual ~TeamChangesTracker() = default;

    // The fourteen lists, in the order of the file.
    std::vector<TeamChange> NameChanges;
    std::vector<TeamChange> LogoChanges;
    std::vector<std::shared_ptr<TeamObject>> createdTeams;  // the very objects the catalogue holds
    std::vector<TeamChange> leagueNameChanges;
    std::vector<TeamChange> leagueLogoChanges;
    std::vector<std::shared_ptr<LeagueObject>> createdLeagues;
    std::vector<LeagueCupChanges> leagueCupChanges;
    std::vector<std::shared_ptr<Cup32Teams>> createdCups;
    std::vector<TeamChange> cupNameChanges;
    std::vector<TeamChange> cupLogoChanges;
    std::vector<CupLeagueChanges> cupLeagueChanges;
    std::vector<CupDefaultTeamsChanges> cupDefaultTeamsChanges;
    std::vector<CupSizeChanges> cupSizeChanges;
    std::vector<CupGroupChanges> cupGroupChanges;
    CreatedIdMarks createdIdMarks;

    // Analytics events (name, parameter, value); unset while the game has no analytics service.
    static inline std::function<void(std::string_view, std::string_view, std::string_view)> analytics;

    // The data folder's "/teameditor.json".
    static std::string path();
    // The player's store; an empty one when there is no file, or (after moving the damaged file
    // aside) when it cannot be read.
    static std::shared_ptr<TeamChangesTracker> LoadFromFile();
    // Reads the file; throws when it is missing or damaged.
    static std::shared_ptr<TeamChangesTracker> Deserialize();
    // Writes the whole store atomically; throws std::runtime_error when the write fails.
    void Serialize();
    void printList() const;
    // Writes done by this store (each change does at least one).
    int writeCount() const { return writes_; }
    void InitLists();

    void AddNameChange(std::int32_t teamId, const std::string& newName);
    void AddLogoChange(std::int32_t teamId, std::vector<std::uint8_t> newLogo);
    void AddTextureLogoChange(std::int32_t teamId, const pf::Texture& texture);
    void AddLeagueNameChange(std::int32_t leagueId, const std::string& newName);
    void AddLeagueLogoChange(std::int32_t leagueId, std::vector<std::uint8_t> newLogo);
    void AddLeagueTextureLogoChange(std::int32_t leagueId, const pf::Texture& texture);
    void AddLeagueCupChange(std::int32_t leagueId, std::vector<std::string> cups);
    void AddCupNameChange(std::int32_t cupId, const std::string& newName);
    void AddCupLogoChange(std::int32_t cupId, std::vector<std::uint8_t> newLogo);
    void AddCupTextureLogoChange(std::int32_t cupId, const pf::Texture& texture);
    void AddCupLeagueChange(std::int32_t cupId, std::vector<std::int32_t> leagues);
    void AddCupDefaultTeamsChange(std::int32_t cupId, std::vector<std::int32_t> teams);
    void AddCupSizeChange(std::int32_t cupId, std::int32_t newSize);
    void AddCupGroupChange(std::int32_t cupId, bool hasGroups);

    // The created team (first league = leagues[0]), or none when it could not be made.
    std::shared_ptr<TeamObject> CreateTeam(const std::vector<std::string>& leagues);
    std::shared_ptr<LeagueObject> CreateLeague();
    std::shared_ptr<Cup32Teams> createCup();

    void resetTeam(std::int32_t teamId);
    void ResetCup(std::int32_t cupId);
    void deleteTeam(std::int32_t teamId);
    void deleteLeague(std::int32_t leagueId);
    void deleteCup(std::int32_t cupId);
    // As deleteCup with a single write.
    void DeleteCup(std::int32_t cupId);
    void resetAll();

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

    PF_RECORD(TeamChangesTracker, NameChanges, LogoChanges, createdTeams, leagueNameChanges, leagueLogoChanges,
              createdLeagues, leagueCupChanges, createdCups, cupNameChanges, cupLogoChanges, cupLeagueChanges,
              cupDefaultTeamsChanges, cupSizeChanges, cupGroupChanges, createdIdMarks)

private:
    // One above the highest id of the kind ever handed out or present (the first is 100001).
    std::int32_t nextId(std::int32_t& mark, std::int32_t highestPresent, size_t count);
    void removeCupRecords(std::int32_t cupId);
    void removeCreatedCup(std::int32_t cupId);
    int writes_ = 0;
};

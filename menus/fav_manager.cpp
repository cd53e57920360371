/*
 * Keeps menu choices as integers in PlayerPrefs without caching them. An unset choice reads as 0,
 * just like a stored 0, so telling them apart takes PlayerPrefs::HasKey.
 */
#include "menus/fav_manager.h"

#include "catalogue/data_import_manager.h"
#include "platform/prefs/player_prefs.h"

using pf::PlayerPrefs;

// Generates getter and setter from one key, so the two cannot drift apart.
#define PF_FAV(Name, key)                                                          \
    std::int32_t FavManager::get##Name() { return PlayerPrefs::GetInt(key, 0); }   \
    void FavManager::set##Name(std::int32_t v) { PlayerPrefs::SetInt(key, v); }

PF_FAV(FavLeagueA, "favLeagueA-2")
PF_FAV(FavTeamA, "favTeamA-2")
PF_FAV(FavLeagueB, "favLeagueB-2")
PF_FAV(FavTeamB, "favTeamB-2")
PF_FAV(FavFormationA, "favFormationA")
PF_FAV(FavFormationB, "favFormationB")
PF_FAV(FavTime, "favTime")
PF_FAV(FavField, "favField")
PF_FAV(FavMode, "favMode")
#undef PF_FAV

std::int32_t FavManager::getFavLeagueForPlayer() {
    const std::string country = PlayerPrefs::GetString("userCountry", "UK");
    const auto& leagues = DataImportManager::Instance().GetLeagueObjects();
    // Leagues without a country code are passed over.
    for (const auto& l : leagues)
        if (l && l->iso && *l->iso == country) return l->leagueId;
    for (const auto& l : leagues)
        if (l && l->leagueId == 7) return 7;
    return 0;
}

#pragma once
// The players' last choices, kept in the preference store so each screen opens on them.
#include <cstdint>

class FavManager {
public:
    static std::int32_t getFavLeagueA();
    static void setFavLeagueA(std::int32_t id);
    static std::int32_t getFavTeamA();
    static void setFavTeamA(std::int32_t id);
    static std::int32_t getFavLeagueB();
    static void setFavLeagueB(std::int32_t id);
    static std::int32_t getFavTeamB();
    static void setFavTeamB(std::int32_t id);
    static std::int32_t getFavFormationA();
    static void setFavFormationA(std::int32_t index);
    static std::int32_t getFavFormationB();
    static void setFavFormationB(std::int32_t index);
    static std::int32_t getFavTime();
    static void setFavTime(std::int32_t index);
    static std::int32_t getFavField();
    static void setFavField(std::int32_t index);
    static std::int32_t getFavMode();
    static void setFavMode(std::int32_t index);

    // The league to propose when the player has no favourite: the first league of the
    // player's country, else league 7 when it exists, else 0.
    static std::int32_t getFavLeagueForPlayer();
};

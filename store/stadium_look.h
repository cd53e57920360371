#pragma once
// A stadium's colours, lights and boards as the "look" of its catalogue entry names them, read in
// one place for the store's preview and the match's stands alike.
#include <nlohmann/json.hpp>

#include <cstdint>

#include "platform/core/math.h"

// The defaults are a look that names nothing: the city arena's grey concrete and blue seats.
struct StadiumLook {
    pf::Color backdrop = pf::Color::FromBytes(18, 22, 28);
    pf::Color stepLight = pf::Color::FromBytes(58, 63, 72), stepDark = pf::Color::FromBytes(50, 55, 64);
    pf::Color stepLip = pf::Color::FromBytes(92, 98, 108);
    pf::Color seat = pf::Color::FromBytes(36, 70, 120);
    pf::Color homeShirt = pf::Color::FromBytes(52, 120, 220), awayShirt = pf::Color::FromBytes(218, 70, 64);
    pf::Color floodlight{1, 0.95f, 0.8f, 0.2f};
    int firstBoard = 0;  // index of the first advertising board, never below 0
    std::uint32_t seed = 0;  // where the crowd's random pattern starts
};

// Colours are "#rrggbb" or "#rrggbbaa"; a missing or malformed field, or a look that is not an
// object at all, keeps the default.
StadiumLook readStadiumLook(const nlohmann::json& look);

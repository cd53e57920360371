#pragma once
// A cup competition definition: a built-in table row, a generated league cup or a player's cup.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/json/records.h"
#include "platform/render/texture.h"

struct TeamObject;
struct LeagueObject;

struct Cup32Teams {
    static constexpr std::int32_t kLastBuiltInId = 99999;

    std::optional<std::string> cupName;
    std::int32_t cupId = 0;
    std::optional<std::string> arabicName;
    std::optional<std::string> frenchName;
    std::optional<std::string> spanishName;
    std::optional<std::string> portugueseName;
    std::optional<std::string> iconName;
    std::optional<std::string> shortName;
    std::int32_t size = 32;
    bool groupTwoRounds = true;
    bool groups = true;
    std::shared_ptr<pf::Texture> cupTexture;

    Cup32Teams() = default;
    explicit Cup32Teams(std::int32_t id) : cupId(id) {}

    std::string getName(bool fixAra) const;
    std::string getLatinName() const { return cupName.value_or(""); }
    std::shared_ptr<pf::Texture> getCupIcon();
    std::vector<std::shared_ptr<LeagueObject>> getLeagues() const;
    // The seeded entrants; the flag is kept for callers and changes nothing.
    std::vector<std::shared_ptr<TeamObject>> getDefaultTeams(bool OrderByStrength = false) const;
    std::int32_t getCupSize() const;
    bool HasGroups() const;

    PF_RECORD(Cup32Teams, cupName, cupId, arabicName, frenchName, spanishName, portugueseName, iconName, shortName,
              size, groupTwoRounds, groups, PF_SKIP(cupTexture))
};

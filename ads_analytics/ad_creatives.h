#pragma once
// The house adverts' creatives: full-screen cards, each promoting one thing of the game (a mode,
// a stadium, a ring, the editor). Read from assets/ads/creatives.json.
#include <nlohmann/json_fwd.hpp>

#include <string>
#include <vector>

struct AdCreative {
    std::string id;
    // "mode", "stadium", "ring" or "editor".
    std::string subject;
    // The menu object a tap on the card opens ("gameMode_4", "store", "Custom").
    std::string target;
    // A control pressed once the target is open (the store's stadium tab), or empty.
    std::string follow;
    // The stadium short name or ring id it shows, when it shows one.
    std::string item;
    // The picture, relative to the assets folder.
    std::string art;
    // Keys of the "Ads" string table.
    std::string titleKey, bodyKey, actionKey;
    // The accent of the card's button and band, "#rrggbb".
    std::string accent = "#28c878";
};

// Throws std::runtime_error with the reason when the document is not a creative list.
std::vector<AdCreative> parseAdCreatives(const nlohmann::json& doc);
// The creatives of the assets folder; throws std::runtime_error when the file is missing or bad.
std::vector<AdCreative> loadAdCreatives(const std::string& file);

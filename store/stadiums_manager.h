#pragma once
// The stadium catalogue: every stadium the store sells, with ownership kept in "stadium_<short>".
// One catalogue per run, read from assets/data/stadiums.json on first use.
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace pf {
class Texture;
}

struct Stadium {
    std::string name;       // key of the "Store" string table
    std::string shortName;  // stable identifier, used in preference keys
    int price = 0;
    bool isPurchased = false;
    // How the match builds it around the pitch (colours, lights, boards).
    nlohmann::json look;
    // Preview picture, drawn on first use.
    std::shared_ptr<pf::Texture> stadiumTexture;
};

class StadiumsManager {
public:
    static constexpr const char* kKeyPrefix = "stadium_";
    static constexpr const char* kFavKey = "favStadium";
    static constexpr const char* kSelectedKey = "selected_stadium";

    std::vector<Stadium> stadiums;

    static StadiumsManager& instance();
    // Reads the catalogue again, as a new run would (ownership from the preferences).
    static void restart();

    // False (nothing taken) when missing, owned or dearer than the balance.
    bool purchaseStadium(Stadium* stadium);
    Stadium* getStadiumByShortName(const std::string& shortName);

    // Parses a catalogue document; throws std::runtime_error with the reason.
    static std::vector<Stadium> parse(const nlohmann::json& doc);

private:
    void load();
};

#pragma once
// Automation snapshots of the competition screens.
#include <nlohmann/json.hpp>

nlohmann::json slotsState();
nlohmann::json tableState();
nlohmann::json fixturesState();
nlohmann::json bracketState();
void registerScreenStates();

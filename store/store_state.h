#pragma once
// The "store" automation topic: coins, every stadium and ring with price and ownership, the
// chosen ones and the store panel's open tab.
#include <nlohmann/json.hpp>

nlohmann::json storeState();
void registerStoreState();

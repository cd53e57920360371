#pragma once
// The store's analytics events; unset while the game has no analytics service.
#include <functional>
#include <string>

struct StoreAnalytics {
    static inline std::function<void(const std::string& stadiumName)> logStadiumPurchase;
};

#pragma once
// The two balances. "coin" pays for stadiums and rings and changes only through CoinManager;
// "PlayerMoney" is shown on the menu, shop and coin packs and is read by the screens directly.
#include "platform/core/saturating.h"
#include "platform/prefs/player_prefs.h"

class CoinManager {
public:
    static constexpr const char* kKey = "coin";
    static int GetCoin() { return pf::PlayerPrefs::GetInt(kKey, 0); }
    static void SetCoin(int coin) { pf::PlayerPrefs::SetInt(kKey, coin); }
    // The balance stops at the ends of its range instead of wrapping round.
    static void AddCoin(int coin) { SetCoin(pf::saturatingAdd(GetCoin(), coin)); }
    // No check: spenders compare GetCoin() with the price first.
    static void RemoveCoin(int coin) { SetCoin(pf::saturatingSub(GetCoin(), coin)); }
};

namespace wallet {
inline constexpr const char* kMoneyKey = "PlayerMoney";
inline constexpr const char* kLastPlayTimeKey = "lastPlayTime";
inline int money() { return pf::PlayerPrefs::GetInt(kMoneyKey, 0); }
inline void setMoney(int value) { pf::PlayerPrefs::SetInt(kMoneyKey, value); }
// The menu's trophy counter: one per match won against the CPU or online.
inline constexpr const char* kWinsKey = "PlayerWins";
inline int wins() { return pf::PlayerPrefs::GetInt(kWinsKey, 0); }
inline void countWin() { pf::PlayerPrefs::SetInt(kWinsKey, wins() + 1); }
}  // namespace wallet

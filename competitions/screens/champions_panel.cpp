/*
 * Shows the champion and pays the prize in the same call, while the close button merely hides the
 * panel.
 */
#include "competitions/screens/champions_panel.h"

#include "competitions/screens/screen_look.h"
#include "store/coin_manager.h"

using namespace pf;

void ChampionsPanelController::wire() {
    if (closeButton)
        closeButton->onClick.AddListener([this] {
            if (championsPanel) championsPanel->SetActive(false);
        });
}

void ChampionsPanelController::showChampion(const std::shared_ptr<Team>& team, int coins) {
    champion = team;
    prize = coins;
    if (playerTeamImage) playerTeamImage->texture = team ? team->getTeamTexture() : nullptr;
    if (championName) comps::look::setFitted(*championName, team ? team->getName() : "", 40);
    if (championsPanel) championsPanel->SetActive(true);
    if (coin) coin->text = std::to_string(coins);
    // Each call with a positive amount pays again, so call this once per title won.
    if (coins > 0) CoinManager::AddCoin(coins);
}

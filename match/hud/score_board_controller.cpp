#include "match/hud/score_board_controller.h"

#include <locale.h>

#include <climits>
#include <cwchar>
#include <cwctype>

#include "match/content/match_content.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "catalogue/data_import_manager.h"
#include "catalogue/texture_util.h"
#include "match/global_game_manager.h"
#include "match/match_context.h"
#include "match/opponent_ai.h"
#include "match/player_ai.h"
#include "platform/core/game_object.h"
#include "platform/render/world_renderers.h"

using namespace pf;

namespace {

// Upper case by the C library's Unicode tables, so accented and Turkish letters change too;
// scripts without case (Arabic) pass through.
std::string upper(const std::string& s) {
    // Created once and kept for the life of the process. Where the system has no such locale,
    // names are shown unchanged.
    static locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    if (!utf8) return s;
    // uselocale changes the calling thread only. The previous locale must be put back at the end,
    // or later locale-dependent calls on this thread would go on using this one; that is why the
    // loop leaves by break and not by return.
    locale_t previous = uselocale(utf8);
    std::string out;
    std::mbstate_t in{}, outState{};
    const char* p = s.data();
    const char* end = p + s.size();
    char buffer[MB_LEN_MAX];
    while (p < end) {
        wchar_t wc = 0;
        std::size_t n = std::mbrtowc(&wc, p, static_cast<std::size_t>(end - p), &in);
        // 0 is an embedded NUL, -1 an invalid sequence and -2 one cut off by the end of the
        // string. In none of these cases is n a length to advance by.
        if (n == 0 || n == static_cast<std::size_t>(-1) || n == static_cast<std::size_t>(-2)) {
            out.append(p, end);  // not text we can read: keep the rest as it is
            break;
        }
        std::size_t m = std::wcrtomb(buffer, static_cast<wchar_t>(std::towupper(static_cast<wint_t>(wc))), &outState);
        if (m == static_cast<std::size_t>(-1)) out.append(p, n);
        else out.append(buffer, m);
        p += n;
    }
    uselocale(previous);
    return out;
}

// Slot A shows the masked logo, slot B the logo as it is.
std::shared_ptr<Texture> logoOf(const std::shared_ptr<TeamObject>& team, bool slotA) {
    if (!team) return nullptr;
    // The material's picture wins; the icon is used when there is no material or it carries no
    // texture.
    if (auto material = team->getTeamMaterial(slotA); material && material->mainTexture) return material->mainTexture;
    return team->getTeamIcon(slotA, nullptr);
}

}  // namespace

void ScoreBoardController::Awake() { match_ = &MatchContext::require(); }

void ScoreBoardController::Start() {
    if (!globalGameManager)
        if (GameObject* gc = GameObject::FindWithTag("GameController"))
            globalGameManager = gc->GetComponent<GlobalGameManager>();
    updateLogo();
    updateName();
    updateScore();
    updateTimer();
}

void ScoreBoardController::Update() {
    updateScore();
    updateTimer();
}

bool ScoreBoardController::online() const {
    return globalGameManager ? match_->state.isOnline : match_->state.gameMode == GameMode::Online;
}

// Without a controller the sides are not swapped, even when the mode is Online.
bool ScoreBoardController::onlineGuest() const { return online() && globalGameManager && !match_->state.isServer; }

std::shared_ptr<TeamObject> ScoreBoardController::slotTeam(bool slotA) const {
    auto& catalogue = DataImportManager::Instance();
    const int ownA = playerAI ? playerAI->getPlayerATeamId() : 0;
    int sideB = 0;
    if (match_->state.gameMode != GameMode::AgainstCpu) sideB = playerAI ? playerAI->getPlayerBTeamId(-1) : 0;
    else sideB = opponentAI ? opponentAI->getPlayerBTeamId() : 0;
    // The guest's own team is its side A; the host's team is the guest's side B.
    const bool swap = onlineGuest();
    // A guest with team 3 playing a host with team 7 has ownA = 3 and sideB = 7, so slot A gets 7
    // and slot B gets 3. An id of 0, as when the side's controller is missing, gives no team.
    const int id = slotA ? (swap ? sideB : ownA) : (swap ? ownA : sideB);
    return id > 0 ? catalogue.getTeamById(id) : nullptr;
}

void ScoreBoardController::updateLogo() {
    if (teamALogo) teamALogo->texture = logoOf(slotTeam(true), true);
    if (teamBLogo) teamBLogo->texture = logoOf(slotTeam(false), false);
}

void ScoreBoardController::updateName() {
    if (auto team = slotTeam(true); team && teamAName) teamAName->text = upper(team->getName(true));
    if (auto team = slotTeam(false); team && teamBName) teamBName->text = upper(team->getName(true));
    if (nameWidth > 0) {
        if (teamAName) match_content::fitText(*teamAName, nameWidth);
        if (teamBName) match_content::fitText(*teamBName, nameWidth);
    }
}

void ScoreBoardController::showPlayers(const std::string& leftName, const std::string& c1,
                                       const std::string& rightName, const std::string& c2) {
    if (player1Tag) player1Tag->SetActive(true);
    if (player2Tag) player2Tag->SetActive(true);
    if (player1Name) player1Name->text = leftName;
    if (player2Name) player2Name->text = rightName;
    // Flags are decoded only when the country changes, not every frame.
    if (!flagsLoaded_ || c1 != shownFlag1_) {
        if (player1Flag) player1Flag->texture = TextureUtil::LoadFlag(c1);
        shownFlag1_ = c1;
    }
    if (!flagsLoaded_ || c2 != shownFlag2_) {
        if (player2Flag) player2Flag->texture = TextureUtil::LoadFlag(c2);
        shownFlag2_ = c2;
    }
    // Until this is set both flags are loaded whatever the countries are, so a first code that
    // equals the initial shownFlag1_ or shownFlag2_ is not taken for unchanged.
    flagsLoaded_ = true;
}

void ScoreBoardController::updateScore() {
    const MatchState& s = match_->state;
    // The state counts from this device's own side: for a guest leading 2 : 1, playerGoals is 2
    // and the board reads 1 : 2, host first.
    const int a = onlineGuest() ? s.opponentGoals : s.playerGoals;
    const int b = onlineGuest() ? s.playerGoals : s.opponentGoals;
    if (scoreA) scoreA->text = std::to_string(a);
    if (scoreB) scoreB->text = std::to_string(b);
    if (!online()) {
        for (GameObject* tag : {player1Tag, player2Tag})
            if (tag) tag->SetActive(false);
        return;
    }
    const MatchSettings& p = match_->settings;
    if (onlineGuest()) showPlayers(p.player2Name, p.player2Country, p.username, p.userCountry);
    else showPlayers(p.username, p.userCountry, p.player2Name, p.player2Country);
}

void ScoreBoardController::updateTimer() {
    if (!timer) return;
    if (clockCaption) {
        std::string caption = clockCaption();
        if (caption == timer->text) return;
        if (clockFontSize_ <= 0) clockFontSize_ = timer->fontSize;
        timer->text = std::move(caption);
        timer->fontSize = clockFontSize_;
        if (clockWidth > 0) match_content::fitText(*timer, clockWidth);
        return;
    }
    if (globalGameManager) timer->text = match_->state.remainingTime;
}

#include "competitions/screens/cup_table.h"

#include <fmt/format.h>

#include <algorithm>

#include "catalogue/data_import_manager.h"
#include "competitions/competition_states.h"
#include "competitions/screens/competition_services.h"
#include "competitions/screens/scene_names.h"
#include "competitions/screens/screen_look.h"
#include "competitions/user_profile.h"
#include "menus/menu_services.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/scene_manager.h"
#include "platform/files/assets.h"
#include "platform/log/log.h"
#include "platform/prefs/player_prefs.h"
#include "platform/ui/rect_transform.h"

using namespace pf;
namespace lk = comps::look;

// ---- groups ------------------------------------------------------------------------------

void GroupsRankingController::wire() {
    if (nextGroupButton) nextGroupButton->onClick.AddListener([this] { nextGroup(); });
    if (prevGroupButton) prevGroupButton->onClick.AddListener([this] { prevGroup(); });
}

// Opens on the group that holds the player's team, or on group 0 when there is no cup or no group
// has that team.
void GroupsRankingController::loadGroups(const std::shared_ptr<Cup>& shown) {
    cup = shown;
    currentGroup = 0;
    if (cup)
        for (size_t g = 0; g < cup->groups.size(); ++g)
            for (const auto& t : cup->groups[g])
                if (t && t->playerTeam && currentGroup == 0) {
                    currentGroup = int(g);
                    // Setting g to the last index ends the outer loop too, since break leaves just
                    // the team loop. With 4 groups and the player in group 2, currentGroup becomes
                    // 2, g becomes 3, and ++g stops at 4.
                    g = cup->groups.size() - 1;
                    break;
                }
    loadGroup(currentGroup);
}

void GroupsRankingController::loadGroup(int g) {
    currentGroup = g;
    if (groupName) groupName->text = lk::trLanguage("GROUP") + " " + std::to_string(currentGroup + 1);
    if (!cup || !rankingController) return;
    auto& groups = cup->getSortedGroups();
    if (g >= 0 && g < int(groups.size())) rankingController->PopulateRanking(groups[size_t(g)], false);
}

void GroupsRankingController::nextGroup() {
    const int n = cup ? int(cup->groups.size()) : 0;
    if (n == 0) return;
    loadGroup((currentGroup + 1) % n);
}

void GroupsRankingController::prevGroup() {
    const int n = cup ? int(cup->groups.size()) : 0;
    if (n == 0) return;
    // C++ keeps the sign of the left operand in %, so n is added first: from group 0 of 4, (0 - 1
    // + 4) % 4 gives 3, where -1 % 4 would give -1.
    loadGroup((currentGroup - 1 + n) % n);
}

// ---- bracket -----------------------------------------------------------------------------

void KnockoutMatch::Init(const std::shared_ptr<MatchModel>& m) {
    match = m;
    champion = nullptr;
    gameObject().SetActive(true);
    // A slot whose match or teams are not known yet stays active with its previous contents.
    // Knockout16Controller::Init clears the slots beforehand, so there it shows up blank.
    if (!m || !m->teamA || !m->teamB) return;
    if (teamA) lk::setFitted(*teamA, m->teamA->getName(), 16);
    if (teamB) lk::setFitted(*teamB, m->teamB->getName(), 16);
    if (scoreA) scoreA->text = m->finished ? std::to_string(m->scoreA) : "-";
    if (scoreB) scoreB->text = m->finished ? std::to_string(m->scoreB) : "-";
    if (teamALogo) teamALogo->texture = m->teamA->getTeamTexture();
    if (teamBLogo) teamBLogo->texture = m->teamB->getTeamTexture();
    for (GameObject* part : {teamA ? &teamA->gameObject() : nullptr, teamB ? &teamB->gameObject() : nullptr,
                             scoreA ? &scoreA->gameObject() : nullptr, scoreB ? &scoreB->gameObject() : nullptr,
                             teamALogo ? &teamALogo->gameObject() : nullptr, teamBLogo ? &teamBLogo->gameObject() : nullptr})
        if (part) part->SetActive(true);
}

// The champion card borrows the team A fields; buildCupTableScene gives it no team B or score
// parts, so those pointers stay null. A null team leaves the old logo and name but still activates
// the card.
void KnockoutMatch::InitChampions(const std::shared_ptr<Team>& team) {
    champion = team;
    if (teamALogo && team) teamALogo->texture = team->getTeamTexture();
    if (teamA && team) lk::setFitted(*teamA, team->getName(), 18);
    gameObject().SetActive(true);
}

void KnockoutMatch::clear() {
    match = nullptr;
    champion = nullptr;
    for (Text* t : {teamA, teamB}) if (t) t->text = "";
    for (Text* t : {scoreA, scoreB}) if (t) t->text = "";
    for (Image* i : {teamALogo, teamBLogo}) if (i) i->texture = lk::defaultLogo();
}

// Works back from the final, whose round index is totalRounds. With nbOfRoundGroup 3 and
// totalRounds 6, rounds 0 to 2 are the group stage, round 3 leaves 3 and is the round of 16, round
// 6 leaves 0 and is the final, and round 7 gives -1 and ends up as Champion.
Knockout16Controller::RoundType Knockout16Controller::roundTypeFor(const Cup& cup) {
    if (cup.currentRound < cup.nbOfRoundGroup) return RoundType::GroupStage;
    switch (cup.totalRounds - cup.currentRound) {
        case 3: return RoundType::RoundOf16th;
        case 2: return RoundType::QuarterFinals;
        case 1: return RoundType::SemiFinals;
        case 0: return RoundType::Finals;
        default: return RoundType::Champion;
    }
}

const char* Knockout16Controller::roundTypeName(RoundType t) {
    switch (t) {
        case RoundType::GroupStage: return "GroupStage";
        case RoundType::RoundOf16th: return "RoundOf16th";
        case RoundType::QuarterFinals: return "QuarterFinals";
        case RoundType::SemiFinals: return "SemiFinals";
        case RoundType::Finals: return "Finals";
        case RoundType::Champion: return "Champion";
    }
    return "";
}

std::vector<KnockoutMatch*> Knockout16Controller::slots(const std::string& column) const {
    std::vector<KnockoutMatch*> out;
    GameObject* col = column == "R16" ? roundOf16th : column == "QF" ? quarterFinals : column == "SF" ? semiFinals : nullptr;
    if (col) {
        // The heading label is a child of the column as well; asking for KnockoutMatch skips it.
        // The slots come back in child order, which is fixture order and not top-to-bottom order.
        for (Transform* child : col->transform().children())
            if (auto* k = child->gameObject().GetComponent<KnockoutMatch>()) out.push_back(k);
    } else if (column == "Final" && finals) {
        out.push_back(finals);
    } else if (column == "Champion" && champion) {
        out.push_back(champion);
    }
    return out;
}

// A round outside cup->rounds is ignored, so Init may ask for a round that is not in the list yet.
void Knockout16Controller::fill(GameObject* column, int round) {
    if (!column || !cup || round < 0 || round >= int(cup->rounds.size())) return;
    auto slotList = slots(column == roundOf16th ? "R16" : column == quarterFinals ? "QF" : "SF");
    const auto& matches = cup->rounds[size_t(round)].roundMatches;
    for (size_t k = 0; k < slotList.size() && k < matches.size(); ++k) slotList[k]->Init(matches[k]);
}

void Knockout16Controller::layoutColumns() {
    std::vector<GameObject*> shown;
    // The final's slot sits in a column of its own, which is what moves.
    GameObject* finalColumn = finals && finals->transform().parent() ? &finals->transform().parent()->gameObject() : nullptr;
    for (GameObject* c : {roundOf16th, quarterFinals, semiFinals, finalColumn, champion ? &champion->gameObject() : nullptr})
        if (c && c->activeSelf()) shown.push_back(c);
    // Champion column always takes its place even before it is filled.
    if (champion && !champion->gameObject().activeSelf()) shown.push_back(&champion->gameObject());
    // With columnsWidth 1200 and five columns 210 wide, step is 240 and x runs 35, 275, 515, 755,
    // 995; with four, step is 300 and x starts at 65. The max keeps the division away from zero
    // when nothing is shown.
    const float step = columnsWidth / float(std::max<size_t>(1, shown.size()));
    for (size_t i = 0; i < shown.size(); ++i) {
        auto& rt = RectTransform::of(*shown[i]);
        const Rect r = rt.rect();
        float x = 20 + step * float(i) + (step - r.width) / 2;
        // Mirrors the order for right-to-left languages: with columnsWidth 1200, the first of five
        // columns moves from x 35 to 1240 - 35 - 210 = 995, where the last one would otherwise be.
        if (lk::rtl()) x = columnsWidth + 40 - x - r.width;
        rt.setTopLeft(x, r.y - rt.parentRect().y);
    }
}

void Knockout16Controller::Init(const std::shared_ptr<Cup>& shown) {
    cup = shown;
    if (!cup) return;
    currentRound = roundTypeFor(*cup);
    if (cupIcon)
        if (auto def = cup->getCup()) cupIcon->texture = def->getCupIcon();
    for (const char* c : {"R16", "QF", "SF", "Final"})
        for (KnockoutMatch* k : slots(c)) k->clear();
    if (champion) champion->clear();
    if (roundOf16th) roundOf16th->SetActive(cup->HasRoundOf16());
    if (quarterFinals) quarterFinals->SetActive(cup->HasQuarterFinal());
    // The champion card is hidden before layoutColumns, which still reserves its place, and comes
    // back through InitChampions once the final is finished.
    if (champion) champion->gameObject().SetActive(false);
    layoutColumns();
    if (currentRound == RoundType::GroupStage) return;
    // totalRounds is the index of the final, so the semi-finals are at t - 1, the quarter-finals
    // at t - 2 and the round of 16 at t - 3; with t = 6 these are rounds 5, 4 and 3.
    const int t = cup->totalRounds;
    if (cup->HasRoundOf16()) fill(roundOf16th, t - 3);
    // currentRound decides how far to fill. At the quarter-finals the later columns stay blank;
    // from the semi-finals on, the earlier columns are filled again because the slots were cleared
    // above.
    if (currentRound == RoundType::QuarterFinals && cup->HasQuarterFinal()) {
        fill(quarterFinals, t - 2);
        return;
    }
    if (currentRound == RoundType::SemiFinals) {
        if (cup->HasQuarterFinal()) fill(quarterFinals, t - 2);
        fill(semiFinals, t - 1);
    }
    if (currentRound == RoundType::Finals || currentRound == RoundType::Champion) {
        if (cup->HasQuarterFinal()) fill(quarterFinals, t - 2);
        fill(semiFinals, t - 1);
        if (finals && t < int(cup->rounds.size()) && !cup->rounds[size_t(t)].roundMatches.empty()) {
            auto final = cup->rounds[size_t(t)].roundMatches.front();
            finals->Init(final);
            if (final->finished && champion) champion->InitChampions(final->getWinner());
        }
    }
    // Themed colours for what was just filled.
    if (auto theme = CompetitionTheme::currentTheme) {
        // The tags are set in slot() on the box and the two team names. Scores and the champion
        // card carry neither tag, so this step leaves their colours alone.
        for (GameObject* go : GameObject::FindGameObjectsWithTag("TeamKnockoutText"))
            if (auto* tx = go->GetComponent<Text>()) tx->color = comps::themeColor(theme->fixtureTextColor);
        for (GameObject* go : GameObject::FindGameObjectsWithTag("TeamKnockout"))
            if (auto* im = go->GetComponent<Image>()) im->color = comps::themeColor(theme->fixtureBgColor);
    }
}

// ---- the screen --------------------------------------------------------------------------

std::shared_ptr<Cup> CupController::chooseCup() {
    // The cup-index key is the request for a new cup. onStart writes cup-id and team-id again but
    // not cup-index, so those two alone lead back to the current cup.
    if (!PlayerPrefs::HasKey("cup-index")) return Cup::getInstance();
    const int index = PlayerPrefs::GetInt("cup-index", 0);
    const int cupId = PlayerPrefs::GetInt("cup-id", 1);
    const int teamId = PlayerPrefs::GetInt("team-id", 1);
    const int randomWc = PlayerPrefs::GetInt("random-wc", 0);
    // The request is used up before the cup is created, so opening the screen again does not
    // repeat it, even when no cup came out of it.
    for (const char* key : {"cup-index", "cup-id", "team-id", "random-wc"}) PlayerPrefs::DeleteKey(key);
    return Cup::Create(DataImportManager::Instance().getCupById(cupId), teamId, index,
                       cupId == Cup::kFixedDrawCupId && randomWc == 1);
}

void CupController::Start() {
    if (deleteLeagueBtn)
        deleteLeagueBtn->onClick.AddListener([this] {
            if (deleteConfirmationPopup) deleteConfirmationPopup->SetActive(true);
        });
    // The popup's button does the deleting. The static pointer is reset as well, because it would
    // otherwise keep the deleted cup alive into the next screen.
    if (confirmDeleteBtn)
        confirmDeleteBtn->onClick.AddListener([] {
            Cup::deleteInstance(-1);
            cup = nullptr;
            SceneManager::LoadScene(comps::kMenuScene);
        });
    if (startButton) startButton->onClick.AddListener([this] { onStart(); });
    if (menuBtn) menuBtn->onClick.AddListener([] { SceneManager::LoadScene(comps::kMenuScene); });
    if (Simulate) Simulate->onClick.AddListener([this] { SimulateRound(); });
    if (showKnockout)
        showKnockout->onClick.AddListener([this] {
            if (knockoutPhasePanel) knockoutPhasePanel->SetActive(true);
            if (matchViewPanel) matchViewPanel->SetActive(false);
        });
    if (showMatchview)
        showMatchview->onClick.AddListener([this] {
            if (matchViewPanel) matchViewPanel->SetActive(true);
            if (knockoutPhasePanel) knockoutPhasePanel->SetActive(false);
        });

    cup = chooseCup();
    if (!cup) {
        // A cup that could not be drawn (or none to show): back to the menu.
        SceneManager::LoadScene(comps::kMenuScene);
        return;
    }
    if (themeController) themeController->initCUp(cup.get());
    refresh();
    if (MenuServices::showInterstitialAd) MenuServices::showInterstitialAd();
}

void CupController::refresh() {
    if (!cup) return;
    if (groupsPanel) groupsPanel->SetActive(cup->hasGroups);
    if (cup->hasGroups && groupsRankingController) groupsRankingController->loadGroups(cup);
    const int round = std::min(cup->currentRound, cup->totalRounds);
    if (fixturesPanelController)
        fixturesPanelController->populate(cup->rounds, std::min(round, int(cup->rounds.size()) - 1), cup->totalRounds,
                                          cup->nbOfRoundGroup);
    const bool knockout = cup->InKnockoutPhase();
    if (knockout && knockout16Controller) knockout16Controller->Init(cup);
    if (knockoutPhasePanel) knockoutPhasePanel->SetActive(knockout);
    if (matchViewPanel) matchViewPanel->SetActive(!knockout);
    if (showKnockout) showKnockout->gameObject().SetActive(knockout);

    if (subtitle && fixturesPanelController)
        subtitle->text = cup->cupFinished ? lk::tr("CUP_OVER") : fixturesPanelController->labelText();
    auto next = cup->cupFinished ? nullptr : cup->getPlayerNextMatch();
    if (nextUp) {
        if (next) {
            auto opponent = next->teamA && next->teamA->playerTeam ? next->teamB : next->teamA;
            lk::setFitted(*nextUp, lk::tr("NEXT_OPPONENT") + ": " + (opponent ? opponent->getName() : ""), 24);
            if (nextUpLogo) {
                nextUpLogo->texture = opponent ? opponent->getTeamTexture() : lk::defaultLogo();
                nextUpLogo->gameObject().SetActive(true);
            }
        } else {
            lk::setFitted(*nextUp, cup->cupFinished ? lk::tr("CUP_OVER") : lk::tr("ELIMINATED"), 24);
            // Nobody left to meet: no crest under the word.
            if (nextUpLogo) nextUpLogo->gameObject().SetActive(false);
        }
    }
    if (startButton)
        if (Transform* t = startButton->transform().Find(startButton->gameObject().name() + ".Label"))
            if (auto* text = t->gameObject().GetComponent<Text>()) text->text = lk::tr(next ? "PLAY_NEXT" : "MENU");
    if (Simulate) Simulate->interactable = next != nullptr;
    if (deleteLeagueBtn) deleteLeagueBtn->gameObject().SetActive(!cup->cupFinished);
    if (cup->cupFinished) onSeasonEnd();
}

void CupController::onStart() {
    if (!cup) return;
    auto next = cup->cupFinished ? nullptr : cup->getPlayerNextMatch();
    if (!next) {
        SceneManager::LoadScene(comps::kMenuScene);
        return;
    }
    if (tapSound) tapSound->Play();
    PlayerPrefs::SetInt("cup-id", cup->cupId);
    PlayerPrefs::SetInt("team-id", cup->playerId);
    PlayerPrefs::SetInt("team-id-2", next->getOpponenentId());
    PlayerPrefs::SetInt("is-cup", 1);
    PlayerPrefs::SetInt("is-league", 0);
    PlayerPrefs::SetInt("GameMode", 0);
    // Knockout rounds begin at index nbOfRoundGroup, and there a draw is ruled out. Group rounds
    // leave the key as it is.
    if (cup->currentRound >= cup->nbOfRoundGroup) PlayerPrefs::SetInt("draw-allowed", 0);
    SceneManager::LoadScene(comps::kNextMatchScene);
}

void CupController::SimulateRound() {
    if (!cup || cup->cupFinished || !cup->getPlayerNextMatch()) return;
    try {
        // Enters 2 and 0 as the result of the player's match. If that throws a standard exception,
        // the error is logged and refresh still runs, so the screen shows whatever state the cup
        // was left in.
        cup->onPlayerMatchOver(2, 0);
    } catch (const std::exception& e) {
        log::error(std::string("Error simulating the round: ") + e.what());
    }
    refresh();
}

void CupController::onSeasonEnd() {
    if (!cup || cupEnded_) return;
    // Set before the work below, so a second refresh or an exception further down cannot make this
    // controller report the result to the profile twice.
    cupEnded_ = true;
    auto winner = cup->getCupWinner();
    UserProfile::getInstance().leagueEnd(winner && winner->playerTeam);
    if (CompetitionServices::logCupOver) {
        // Logging is kept apart from the rest: a standard exception here is written to the log,
        // and the champion panel and the deletion still follow.
        try {
            auto def = cup->getCup();
            auto& catalogue = DataImportManager::Instance();
            auto championRecord = winner ? winner->getTeamObject() : nullptr;
            auto player = catalogue.getTeamById(cup->playerId);
            CompetitionServices::logCupOver(def ? def->cupName.value_or("") : "", cup->cupId,
                                            championRecord ? championRecord->name.value_or("") : "",
                                            winner ? winner->teamId : 0, player->name.value_or(""), cup->playerId,
                                            cup->playerMatchCount, cup->nbOfRoundGroup - cup->currentRound);
        } catch (const std::exception& e) {
            log::error(std::string("Error logging analytics: ") + e.what());
        }
    }
    if (championsPanelController) championsPanelController->showChampion(winner, cup->getPlayerWins());
    // Removes the stored cup, while the shared pointer in CupController::cup keeps the finished
    // one usable on this screen, for instance when onStart checks cupFinished.
    Cup::deleteInstance(-1);
}

// ---- building ----------------------------------------------------------------------------

namespace {

KnockoutMatch& slot(Transform& parent, const std::string& name, Rect r) {
    GameObject& go = ui::CreateObject(name, parent, r);
    auto& k = go.AddComponent<KnockoutMatch>();
    Image& bg = go.AddComponent<Image>();
    bg.color = lk::kRow;
    bg.cornerRadius = 8;
    bg.shadowOffset = 2;
    bg.raycastTarget = false;
    go.setTag("TeamKnockout");
    // Two rows share the box. At 210 by 52, line is 26: the logo is 20 square at x 4, the name
    // runs from 28 to 176 and the score from 178 to 206.
    const float line = r.height / 2;
    auto row = [&](const char* logo, const char* name, const char* score, float y, Image*& l, Text*& n, Text*& s) {
        l = &lk::logo(go.transform(), logo, lk::place({4, y + 3, line - 6, line - 6}, r.width), nullptr);
        n = &lk::label(go.transform(), name, "", lk::place({line + 2, y, r.width - line - 36, line}, r.width), 16,
                       Color::white(), lk::start(), false);
        s = &lk::label(go.transform(), score, "", lk::place({r.width - 32, y, 28, line}, r.width), 17, lk::kGold);
        n->gameObject().setTag("TeamKnockoutText");
    };
    row("teamALogo", "teamA", "scoreA", 0, k.teamALogo, k.teamA, k.scoreA);
    row("teamBLogo", "teamB", "scoreB", line, k.teamBLogo, k.teamB, k.scoreB);
    return k;
}

// Where fixture k of a knockout column is drawn: next to the fixture whose winner it meets
// (k and n - 1 - k), both beside the slot of the round after.
std::vector<int> displayOrder(int n) {
    // Builds on the order of the round after: {0} gives {0, 1} for 2, that gives {0, 3, 1, 2} for
    // 4, and that gives {0, 7, 3, 4, 1, 6, 2, 5} for 8. The halving expects n to be a power of
    // two.
    if (n <= 1) return {0};
    std::vector<int> out;
    for (int j : displayOrder(n / 2)) {
        out.push_back(j);
        out.push_back(n - 1 - j);
    }
    return out;
}

// The column starts at x 0 and layoutColumns moves it later. Its heading is the first child, with
// the slots behind it.
GameObject& column(Transform& parent, const std::string& name, const std::string& prefix, int count, float top,
                   float height, const char* headingKey) {
    const float w = 210, slotH = 52;
    GameObject& col = ui::CreateObject(name, parent, {0, top, w, height});
    lk::label(col.transform(), "Heading", lk::trLanguage(headingKey), {0, -30, w, 26}, 17, lk::kGold);
    const float step = height / float(count);
    const std::vector<int> order = displayOrder(count);
    for (int i = 0; i < count; ++i) {
        // Slots are created in fixture order but placed by display order. For 8 fixtures in a
        // height of 470, step is 58.75 and fixture 7 is at position 1, so its y is 58.75 + 3.375 =
        // 62.125, right below fixture 0.
        const int at = int(std::find(order.begin(), order.end(), i) - order.begin());
        slot(col.transform(), prefix + "-" + std::to_string(i), {0, step * float(at) + (step - slotH) / 2, w, slotH});
    }
    return col;
}

}  // namespace

void buildCupTableScene() {
    // The stored language has to be applied first, since captions are translated while the parts
    // are being created.
    lk::applyStoredLanguage();
    comps::Banners b = comps::buildBoard("CupCanvas");
    Transform& root = b.canvas->transform();
    GameObject& holder = GameObject::Create("CupController");
    auto& screen = holder.AddComponent<CupController>();
    auto& sound = holder.AddComponent<AudioSource>();
    sound.clip = AudioClip::Get(assetPath("sounds/tap.wav"));
    screen.tapSound = &sound;
    auto& theme = holder.AddComponent<LeagueThemeController>();
    theme.themeManager.themes = ThemeManager::shipped();
    theme.title = b.title;
    theme.logoImage = b.logo;
    theme.topBottomPanels = {b.top, b.bottom};
    screen.subtitle = b.subtitle;

    // The match view: the player's group and next opponent, and the fixtures.
    GameObject& matchView = ui::CreateObject("matchViewPanel", root, {0, 0, lk::kWidth, lk::kHeight});
    screen.matchViewPanel = &matchView;
    GameObject& groups = ui::CreateObject("GroupsPanel", matchView.transform(), lk::place({20, 96, 620, 300}, lk::kWidth));
    screen.groupsPanel = &groups;
    Image& groupHeader = lk::card(groups.transform(), "GroupHeader", {0, 0, 620, 44}, lk::kSlate, 10, 0);
    auto& ranking = groups.AddComponent<GroupsRankingController>();
    const bool rtl = lk::rtl();
    ranking.prevGroupButton = &lk::button(groupHeader.transform(), "prevGroupButton", rtl ? "\u25B6" : "\u25C0",
                                          lk::place({4, 4, 44, 36}, 620), lk::kGold, 20);
    ranking.nextGroupButton = &lk::button(groupHeader.transform(), "nextGroupButton", rtl ? "\u25C0" : "\u25B6",
                                          lk::place({572, 4, 44, 36}, 620), lk::kGold, 20);
    ranking.groupName = &lk::label(groupHeader.transform(), "groupName", "", {56, 0, 508, 44}, 22);
    GameObject* rankHeader = nullptr;
    ranking.rankingController =
        &comps::buildTableCard(groups.transform(), "GroupTable", {0, 50, 620, 250}, 40, true, &rankHeader);
    ranking.wire();
    screen.groupsRankingController = &ranking;

    Image& nextCard = lk::card(matchView.transform(), "NextUpCard", lk::place({20, 410, 620, 226}, lk::kWidth));
    lk::logo(nextCard.transform(), "Trophy", lk::place({24, 24, 64, 64}, 620), Texture::LoadFromFile(assetPath("Icons/trophy.png")));
    screen.nextUp = &lk::label(nextCard.transform(), "nextUp", "", lk::place({100, 24, 500, 64}, 620), 24, Color::white(),
                               lk::start());
    screen.nextUpLogo = &lk::logo(nextCard.transform(), "nextUpLogo", {250, 100, 120, 110}, nullptr);
    screen.showKnockout = &lk::button(matchView.transform(), "showKnockout", lk::tr("SHOW_BRACKET"),
                                      lk::place({1000, 20, 250, 46}, lk::kWidth), lk::kBlue, 22);
    Image* roundHeader = nullptr;
    screen.fixturesPanelController = &comps::buildFixtureCard(matchView.transform(), "FixturesCard",
                                                              lk::place({656, 96, 604, 540}, lk::kWidth), &roundHeader);

    // The bracket.
    Image& bracket = lk::card(root, "knockoutPhasePanel", {20, 96, 1240, 540});
    screen.knockoutPhasePanel = &bracket.gameObject();
    auto& ko = bracket.gameObject().AddComponent<Knockout16Controller>();
    ko.columnsWidth = 1200;
    ko.cupIcon = &lk::logo(bracket.transform(), "cupIcon", lk::place({1146, 14, 76, 76}, 1240), nullptr);
    ko.roundOf16th = &column(bracket.transform(), "roundOf16th", "R16", 8, 56, 470, "ROUND_16");
    ko.quarterFinals = &column(bracket.transform(), "quarterFinals", "QF", 4, 56, 470, "QUARTER_FINALS");
    ko.semiFinals = &column(bracket.transform(), "semiFinals", "SF", 2, 56, 470, "SEMI_FINALS");
    GameObject& finalCol = column(bracket.transform(), "finals", "Final", 1, 56, 470, "FINAL");
    // Child 0 is the heading made by column(), so the single slot is child 1.
    ko.finals = finalCol.transform().GetChild(1)->gameObject().GetComponent<KnockoutMatch>();
    // 56 + 235 is the middle of the 470-high columns; less half the card's height of 120, this
    // puts the champion level with the final's slot.
    GameObject& champCol = ui::CreateObject("champion", bracket.transform(), {0, 56 + 235 - 60, 210, 120});
    auto& champ = champCol.AddComponent<KnockoutMatch>();
    Image& champBg = champCol.AddComponent<Image>();
    champBg.color = Color(1, 0.77f, 0.16f, 0.25f);
    champBg.cornerRadius = 14;
    champBg.raycastTarget = false;
    lk::label(champCol.transform(), "Heading", lk::tr("CHAMPION"), {0, 4, 210, 24}, 18, lk::kGold);
    champ.teamALogo = &lk::logo(champCol.transform(), "teamALogo", {75, 30, 60, 60}, nullptr);
    champ.teamA = &lk::label(champCol.transform(), "teamA", "", {6, 92, 198, 26}, 18);
    ko.champion = &champ;
    screen.knockout16Controller = &ko;
    // It belongs to the bracket and hides along with it. The bracket is at (20, 96), so (980, -76)
    // comes to (1000, 20), the coordinates given to showKnockout in the match view, and the two
    // buttons take turns there.
    screen.showMatchview = &lk::button(bracket.transform(), "showMatchview", lk::tr("SHOW_FIXTURES"),
                                       lk::place({980, -76, 250, 46}, 1240), lk::kBlue, 22);
    theme.knockOutPanel = &bracket.gameObject();

    screen.startButton = &lk::button(root, "startButton", lk::tr("PLAY_NEXT"), {490, 656, 300, 56}, lk::kGreen, 26);
    screen.menuBtn = &lk::button(root, "menuBtn", lk::tr("MENU"), lk::place({20, 660, 150, 48}, lk::kWidth), lk::kSlate, 22);
    screen.deleteLeagueBtn = &lk::button(root, "deleteLeagueBtn", lk::tr("DELETE"), lk::place({1110, 660, 150, 48}, lk::kWidth),
                                         lk::kRed, 22);
    screen.Simulate = &lk::button(root, "Simulate", lk::tr("SIMULATE"), lk::place({186, 660, 180, 48}, lk::kWidth),
                                  lk::kSlate, 20);
    // Visibility is settled here from the service flag or the dev-controls key; refresh changes
    // just whether the button can be pressed.
    screen.Simulate->gameObject().SetActive(CompetitionServices::devControls || PlayerPrefs::GetInt("dev-controls", 0) == 1);

    comps::DeletePopup popup = comps::buildDeletePopup("DELETE_CUP_QUESTION");
    screen.deleteConfirmationPopup = popup.popup;
    screen.confirmDeleteBtn = popup.confirm;
    screen.championsPanelController = &comps::buildChampionsPanel();

    theme.groupRoundHeadersPanels = {&groupHeader};
    if (roundHeader) theme.groupRoundHeadersPanels.push_back(roundHeader);
    theme.groupRoundHeadersTexts = {ranking.groupName, screen.fixturesPanelController->roundLabel};
    theme.rankHeaderPanel = rankHeader;
    screen.themeController = &theme;
}

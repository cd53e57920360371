#include "competitions/screens/challenges.h"

#include <fmt/format.h>

#include "competitions/screens/scene_names.h"
#include "competitions/screens/screen_look.h"
#include "menus/fav_manager.h"
#include "menus/menu_look.h"
#include "menus/tap_input.h"
#include "platform/physics/collider.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/scene_manager.h"
#include "platform/core/time.h"
#include "platform/files/assets.h"
#include "platform/input/input.h"
#include "platform/prefs/player_prefs.h"
#include "platform/render/texture.h"
#include "store/coin_manager.h"

using namespace pf;
namespace lk = comps::look;

LeagueSettings LeagueManager::GetLeaguesSettings(int id) {
    // Each row is prize, entry fee, seconds, in the field order of LeagueSettings: row 1 costs 25,
    // pays 80 and lasts 60 seconds. If totalLeagues grows without a new row here, the extra entry
    // silently takes the struct's defaults.
    static const LeagueSettings table[totalLeagues] = {{25, 0, 120},    {80, 25, 60},     {150, 50, 120},
                                                       {500, 200, 150}, {1000, 300, 180}, {1500, 500, 90},
                                                       {800, 250, 120}, {1500, 500, 90},  {5000, 2000, 120}};
    // An id outside 0 to 8 gets the default rule, prize 100, fee 50, 120 seconds, instead of
    // reading past the table.
    if (id < 0 || id >= totalLeagues) return {};
    return table[id];
}

// Fills the labels from the fields, so the builder must have set the numbers and text pointers
// before this runs. A label left null is skipped.
void LeagueProperties::Start() {
    if (feeText) feeText->text = fmt::format("{} {}", lk::tr("ENTRY_FEE"), leagueEntryfee);
    if (prizeText) prizeText->text = fmt::format("{}: {}", lk::tr("PRIZE"), leaguePrize);
    if (durationText) durationText->text = fmt::format("{} {} {}", lk::tr("DURATION_LABEL"), leagueDuration, lk::tr("SECONDS"));
}

void LeagueController::Start() {
    // The fixed step is the engine's constant 0.02 s.
    Time::setTimeScale(1);
    shownBalance = wallet::money();
    if (balanceText) balanceText->text = std::to_string(shownBalance);
    if (backButton) backButton->onClick.AddListener([this] { GoBack(); });
    showAffordable();
}

// A balance equal to the fee is enough, so a free challenge stays open at balance 0. While loading
// is set every button is disabled, whatever the balance.
void LeagueController::showAffordable() {
    const int balance = wallet::money();
    for (auto [button, properties] : challenges)
        if (button && properties) button->interactable = !loading && balance >= properties->leagueEntryfee;
}

void LeagueController::Update() {
    // The back key leaves at once, whereas the on-screen button goes through GoBack and its
    // one-second wait.
    if (Input::BackPressed()) SceneManager::LoadScene(comps::kConfigScene);
}

// Checks the balance again rather than relying on the button's state, then charges the fee before
// any animation starts. With 300 coins and a fee of 200, the wallet holds 100 from here on, and
// the routine only animates the label.
bool LeagueController::LoadLeague(const LeagueProperties& p) {
    const int balance = wallet::money();
    if (loading || balance < p.leagueEntryfee) return false;
    // Set before the fee is taken, so a second tap during the countdown returns false and cannot
    // charge twice. Nothing here resets it; the board is left by loading another scene.
    loading = true;
    if (tapSound) tapSound->Play();
    wallet::setMoney(balance - p.leagueEntryfee);
    // The flag that challengeDuration and challengeMatchOver test. It is a different key from
    // "is-league", which is deleted below.
    PlayerPrefs::SetInt("IsLeague", 1);
    PlayerPrefs::SetInt("LeaguePrize", p.leaguePrize);
    PlayerPrefs::SetInt("LeagueID", p.leagueID);
    PlayerPrefs::SetInt("LeagueDuration", p.leagueDuration);
    // The match of the configuration screen's last choices, against the CPU.
    PlayerPrefs::SetInt("GameMode", 0);
    // These modes are written as 0 explicitly, because values stored by an earlier match would
    // otherwise carry over into this one.
    PlayerPrefs::SetInt("IsCrazyMode", 0);
    PlayerPrefs::SetInt("IsOnline", 0);
    PlayerPrefs::SetInt("1v1", 0);
    PlayerPrefs::SetInt("league-id", FavManager::getFavLeagueA());
    PlayerPrefs::SetInt("team-id", FavManager::getFavTeamA());
    PlayerPrefs::SetInt("league-id-2", FavManager::getFavLeagueB());
    PlayerPrefs::SetInt("team-id-2", FavManager::getFavTeamB());
    PlayerPrefs::SetInt("PlayerFormation", FavManager::getFavFormationA());
    // The second side's formation is stored under two keys, and both must hold the same value.
    PlayerPrefs::SetInt("Player2Formation", FavManager::getFavFormationB());
    PlayerPrefs::SetInt("OpponentFormation", FavManager::getFavFormationB());
    PlayerPrefs::SetInt("GameField", FavManager::getFavField());
    PlayerPrefs::DeleteKey("is-league");
    PlayerPrefs::DeleteKey("is-cup");
    // Runs after loading is set, so this call greys out the whole board.
    showAffordable();
    StartRoutine(start(balance, balance - p.leagueEntryfee));
    return true;
}

// Takes both ends as arguments because the wallet already holds the final amount and could not
// supply the starting one.
Routine LeagueController::start(int from, int to) {
    co_await wait(0.25f);
    for (float t = 0; t < 1;) {
        t = std::min(1.0f, t + Time::deltaTime());
        // Smoothstep easing: slow at both ends, exactly 0 at t = 0 and 1 at t = 1. From 100 to 75,
        // t = 0.5 gives s = 0.5 and 87.5, which the added 0.5 rounds to 88; the last step lands on
        // 75.
        const float s = t * t * (3 - 2 * t);
        shownBalance = int(float(from) * (1 - s) + float(to) * s + 0.5f);
        if (balanceText) balanceText->text = std::to_string(shownBalance);
        if (t < 1) co_await nextFrame();
    }
    if (checkoutSound) checkoutSound->Play();
    co_await wait(1.25f);
    SceneManager::LoadScene(comps::kGameScene);
}

void LeagueController::GoBack() { StartRoutine(backAfter(1)); }

Routine LeagueController::backAfter(float seconds) {
    co_await wait(seconds);
    SceneManager::LoadScene(comps::kConfigScene);
}

// A missing "LeagueDuration" counts as 120 seconds, while a stored zero or negative value gives
// none, so a caller never receives a length that is not positive.
std::optional<int> challengeDuration() {
    if (PlayerPrefs::GetInt("IsLeague", 0) != 1) return std::nullopt;
    const int seconds = PlayerPrefs::GetInt("LeagueDuration", 120);
    return seconds > 0 ? std::optional<int>(seconds) : std::nullopt;
}

void challengeMatchOver(int playerGoals, int opponentGoals) {
    if (PlayerPrefs::GetInt("IsLeague", 0) != 1) return;
    // A draw pays nothing, like a defeat. The fee was taken at the start, so winning a challenge
    // with fee 200 and prize 500 leaves the player 300 up.
    if (playerGoals > opponentGoals) wallet::setMoney(wallet::money() + PlayerPrefs::GetInt("LeaguePrize", 0));
    // Clearing the flag makes a repeated call return early, so one match cannot pay its prize
    // twice.
    PlayerPrefs::SetInt("IsLeague", 0);
}

void buildChallengesScene() {
    lk::applyStoredLanguage();
    menus::look::buildBackdrop(10);
    Canvas& canvas = ui::CreateCanvas("ChallengesCanvas", 0);
    Transform& root = canvas.transform();
    GameObject& holder = GameObject::Create("LeagueController");
    auto& board = holder.AddComponent<LeagueController>();
    auto& tap = holder.AddComponent<AudioSource>();
    tap.clip = AudioClip::Get(assetPath("sounds/tap.wav"));
    auto& checkout = holder.AddComponent<AudioSource>();
    checkout.clip = AudioClip::Get(assetPath("sounds/coin.wav"));
    board.tapSound = &tap;
    board.checkoutSound = &checkout;

    lk::card(root, "TopBanner", {0, 0, lk::kWidth, 84}, lk::kCard, 0, 4);
    lk::label(root, "Title", lk::tr("CHALLENGES"), {340, 8, 600, 48}, 36, lk::kGold);
    lk::label(root, "Subtitle", lk::tr("CHALLENGES_SUB"), {240, 52, 800, 28}, 18, lk::kMuted, TextAlign::MiddleCenter, false);
    Image& plate = lk::card(root, "BalancePlate", lk::place({1060, 18, 200, 48}, lk::kWidth), Color::FromBytes(34, 44, 64), 20, 0);
    lk::logo(plate.transform(), "Banknote", lk::place({8, 4, 40, 40}, 200), Texture::LoadFromFile(assetPath("Icons/banknote.png")));
    board.balanceText = &lk::label(plate.transform(), "MoneyText", "0", lk::place({52, 0, 136, 48}, 200), 26, lk::kGold, lk::end());
    board.backButton = &lk::button(root, "Btn-Back", lk::tr("BACK"), lk::place({20, 18, 150, 48}, lk::kWidth), lk::kSlate, 22);

    const Color tiers[] = {lk::kGreen, lk::kBlue, lk::kBlue, Color::FromBytes(128, 60, 190), Color::FromBytes(128, 60, 190),
                           Color::FromBytes(222, 120, 30), Color::FromBytes(222, 120, 30), lk::kRed, lk::kGold};
    for (int id = 0; id < LeagueManager::totalLeagues; ++id) {
        const LeagueSettings s = LeagueManager::GetLeaguesSettings(id);
        const float x = 60 + float(id % 3) * 400, y = 110 + float(id / 3) * 180;
        Button& b = ui::CreateButton(root, "Challenge-" + std::to_string(id), "", lk::place({x, y, 360, 160}, lk::kWidth));
        if (auto* bg = b.gameObject().GetComponent<Image>()) {
            bg->color = lk::kCard;
            bg->cornerRadius = 16;
            bg->shadowOffset = 4;
        }
        lk::card(b.transform(), "Stripe", {0, 0, 360, 10}, tiers[id], 5, 0);
        auto& props = b.gameObject().AddComponent<LeagueProperties>();
        props.leagueID = id;
        props.leaguePrize = s.prize;
        props.leagueEntryfee = s.entryFee;
        props.leagueDuration = s.duration;
        lk::label(b.transform(), "Name", fmt::format("{} {}", lk::tr("CHALLENGE"), id + 1), lk::place({20, 18, 320, 36}, 360),
                  24, Color::white(), lk::start());
        props.prizeText = &lk::label(b.transform(), "prize", "", lk::place({20, 58, 320, 30}, 360), 22, lk::kGold, lk::start());
        props.feeText = &lk::label(b.transform(), "fee", "", lk::place({20, 90, 320, 28}, 360), 19, Color::white(),
                                   lk::start(), false);
        props.durationText = &lk::label(b.transform(), "duration", "", lk::place({20, 120, 320, 28}, 360), 19,
                                        lk::kMuted, lk::start(), false);
        b.onClick.AddListener([&board, &props] { board.LoadLeague(props); });
        board.challenges.emplace_back(&b, &props);
    }
}

namespace {
// Opens the board when its plate on the configuration screen is tapped.
class ChallengesButton : public Component {
public:
    // Polls for a tap each frame and matches the object by name, so the plate's name and this
    // string must change together.
    void Update() override {
        GameObject* hit = menus::tappedObject();
        if (!hit || hit->name() != "Btn-Challenges") return;
        if (auto* sound = gameObject().GetComponent<AudioSource>()) sound->Play();
        StartRoutine(open(hit->ref()));
    }

private:
    Routine open(GameObject::Ref plate) {
        // The scene loads only once the press animation has finished.
        co_await menus::pressAnimation(plate, 11);
        SceneManager::LoadScene(comps::kChallengesScene);
    }
};
}  // namespace

void buildChallengesButton() {
    namespace mlk = menus::look;
    // Challenges are played against this machine's CPU on the full pitch: not offered on the
    // online setup, nor on the shoot-out's, whose flag would follow them into the match.
    if (PlayerPrefs::GetInt("IsOnline", 0) == 1 || PlayerPrefs::GetInt("IsPenalty", 0) == 1) return;
    const bool rtl = lk::rtl();
    // The plate sits at the same distance from the centre on either side; right-to-left languages
    // only flip the sign of x.
    GameObject& plate = mlk::plate("Btn-Challenges", nullptr, {rtl ? -14.2f : 14.2f, -8.4f, 0}, {5.4f, 1.6f},
                                   Color::FromBytes(222, 120, 30), true, 0);
    mlk::text(plate.transform(), "Label", lk::tr("CHALLENGES"), {0, 0, 0}, 0.56f);
    auto& sound = plate.AddComponent<AudioSource>();
    sound.clip = AudioClip::Get(assetPath("sounds/tap.wav"));
    plate.AddComponent<ChallengesButton>();
}

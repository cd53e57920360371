#include "online/play/matchmaking_scene.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "catalogue/global_game_settings.h"
#include "cloud/unique_name_generator.h"
#include "menus/menu_look.h"
#include "online/play/lobby_settings.h"
#include "online/play/value_conversion.h"
#include "online/room_service.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/automation/state_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/core/scene_manager.h"
#include "platform/core/time.h"
#include "platform/files/assets.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/prefs/player_prefs.h"
#include "platform/ui/ui_factory.h"

using namespace pf;
namespace mlk = menus::look;

namespace pitchflick::online {

namespace {

constexpr float kPairingWait = 3;  // seconds both players see each other before the match
constexpr float kFakeLoadWait = 1;
// How often a player alone in a random room asks for an older one to move into.
constexpr float kOlderRoomCheck = 0.5f;
constexpr int kFakeTeams = 32;     // the stand-in plays a built-in team, 1 to 31

// The values come from the other device, so neither presence nor type is taken for granted: a
// missing key, or a value asInt32 rejects with invalid_argument, gives the fallback.
int intProperty(const RoomProperties& props, const char* key, int fallback) {
    auto it = props.find(key);
    if (it == props.end()) return fallback;
    try {
        return it->second.asInt32();
    } catch (const std::invalid_argument&) {
        return fallback;
    }
}

// The type is tested before reading, so a number stored under "PlayerName" gives the fallback
// instead of an exception.
std::string stringProperty(const RoomProperties& props, const char* key, const std::string& fallback) {
    auto it = props.find(key);
    return it != props.end() && it->second.isString() ? it->second.asString() : fallback;
}

// A free routine that holds only its own delay, so nothing in it refers to the manager that
// started it.
Routine loadConfigAfter(float seconds) {
    co_await wait(seconds);
    SceneManager::LoadScene(kConfigScene);
}

}  // namespace

// ---- searching animation ------------------------------------------------------------------------

void AvatarRandomizer::Awake() { instance = this; }

// Clears the pointer only if it is still this object's; a successor whose Awake has already run
// keeps its own.
void AvatarRandomizer::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void AvatarRandomizer::Start() {
    // The flag is static and would still be true from an earlier search, which would keep the new
    // one from scrolling.
    matchIsFound = false;
    randomOffset = Random::Range(1, 10);
}

void AvatarRandomizer::Update() {
    if (!matchIsFound) {
        // The strip scrolls through its ten faces; the last window starts at 0.9.
        offset = std::fmod(Time::time() * 0.55f, 1.0f);
        // The window is one tenth of the strip high. At 1 s the offset is 0.55, so it covers 0.495
        // to 0.595; a full pass takes about 1.8 s, then jumps back to 0.
        if (avatar) avatar->uvRect = {0, offset * 0.9f, 1, 0.1f};
        // Starting the clip again whenever it has run out is what makes it loop.
        if (searchingSound && !searchingSound->isPlaying()) searchingSound->Play();
    } else {
        offset = static_cast<float>(randomOffset) / 10;
        if (avatar) avatar->uvRect = {0, offset * 0.9f, 1, 0.1f};
        if (searchingSound && searchingSound->isPlaying()) searchingSound->Stop();
    }
}

// ---- matchmaking --------------------------------------------------------------------------------

void MatchMakingManager::Awake() { instance = this; }

void MatchMakingManager::OnDestroy() {
    // The client was given a pointer to this object, so it must be withdrawn before the object
    // goes. listening_ is true only if Start got as far as subscribing.
    if (listening_ && roomServiceRunning()) roomClient().removeListener(this);
    if (instance == this) instance = nullptr;
    StateRegistry::Unregister("matchmaking");
}

void MatchMakingManager::Start() {
    timePassedForSearch = 0;
    canLoadFakeBotAsPair = true;
    searchStartedAt_ = Time::time();
    const std::string me = PlayerPrefs::GetString("username", "Player");
    const std::string myCountry = PlayerPrefs::GetString("userCountry", "");
    player1.fill(me, myCountry, playedTeamId());
    if (player_1_Name) player_1_Name->text = me;
    player2.showPlayer(false);
    if (opponentName) opponentName->gameObject().SetActive(false);
    if (!roomServiceRunning()) return;
    RoomClient& c = roomClient();
    c.addListener(this);
    listening_ = true;
    if (roomCode) {
        const bool privateRoom = c.room() && c.room()->isPrivate;
        roomCode->gameObject().SetActive(privateRoom);
        if (privateRoom) log::infof("Private room {} waits for a friend", c.room()->name);
        if (privateRoom)
            roomCode->text = look::tr("ROOM_CODE", "ROOM CODE") + "  " + c.room()->name + "   " +
                             look::tr("SHARE_CODE", "give it to your friend");
    }
    // The guest finds the host waiting; a host whose guest came in while this screen was still
    // loading finds the guest here.
    if (c.room() && c.room()->players.size() == 2) {
        if (!c.isMasterClient()) {
            if (const RoomPlayer* host = c.masterClient()) pairWith(*host, true);
        } else if (const RoomPlayer* guest = c.otherPlayer()) {
            pairWith(*guest, false);
        }
    }
}

void MatchMakingManager::onPlayerEnteredRoom(const RoomPlayer& player) {
    if (!roomServiceRunning() || !roomClient().isMasterClient() || fake_ || makingFriendRoom_) return;
    pairWith(player, false);
}

// Reads the other player's choices, shows them and publishes them for the match.
void MatchMakingManager::pairWith(const RoomPlayer& other, bool iAmGuest) {
    if (paired_ || fake_) return;
    const RoomProperties& props = other.customProperties;
    const int formation = intProperty(props, "Formation", 0);
    const int flag = intProperty(props, "Flag", 0);
    const std::string name = stringProperty(props, "PlayerName", other.nickName);
    const std::string country = stringProperty(props, "PlayerCountry", "");
    opponentNick_ = other.nickName;
    log::infof("Paired with {}", other.nickName);
    player2.fill(name, country, flag);
    player1.fill(PlayerPrefs::GetString("username", "Player"), PlayerPrefs::GetString("userCountry", ""),
                 playedTeamId());
    if (opponentName) opponentName->text = name;
    PlayerPrefs::SetString("Player2Name", name);
    PlayerPrefs::SetString("Player2Country", country);
    // The guest publishes the host's choices, the host the guest's.
    updateRoomProp(iAmGuest, flag, formation);
    StartRoutine(loadGame(flag, formation));
}

// isServer tells whose choices these are, not who is writing. A guest that read Flag 7 from the
// host writes serverFlag 7, while the host writes the guest's values under the client keys, so the
// two devices do not overwrite each other.
void MatchMakingManager::updateRoomProp(bool isServer, int flag, int formation) {
    if (!roomServiceRunning()) return;
    if (isServer)
        roomClient().setRoomProperties({{"serverFlag", RoomValue(flag)}, {"serverFormation", RoomValue(formation)}});
    else
        roomClient().setRoomProperties({{"clientFlag", RoomValue(flag)}, {"clientFormation", RoomValue(formation)}});
}

Routine MatchMakingManager::loadGame(int flag, int formation) {
    paired_ = true;
    // A found opponent ends the search: the stand-in must not take this device away from them.
    canLoadFakeBotAsPair = false;
    // A ticket for this pairing. Say it is 1 and the opponent leaves: backToSearching makes the
    // counter 2 and the next opponent makes it 3. The first routine then wakes holding 1, sees 3
    // and ends, instead of cutting short the second pairing's wait.
    const int pairing = ++pairing_;
    if (opponentName) opponentName->gameObject().SetActive(true);
    if (progress) progress->SetActive(false);
    PlayerPrefs::SetInt("Player2Flag", flag);
    PlayerPrefs::SetInt("Player2Formation", formation);
    PlayerPrefs::SetInt("GameMode", 3);
    // Both flags are written here and in LoadFakeBotAsPair, because preferences outlast a match
    // and the previous one may have been of the other kind.
    PlayerPrefs::SetInt("IsOnline", 1);
    PlayerPrefs::SetInt("IsFakeOnlineWithBot", 0);
    if (title) title->text = look::tr("LOADING", "Loading Game...");
    AvatarRandomizer::matchIsFound = true;
    co_await wait(kPairingWait);
    // Nothing stops the routine while it waits, so a call-off or a cancel during the pause takes
    // effect here.
    if (pairing != pairing_ || leaving_) co_return;
    // The master client alone starts the load, and through the room client rather than
    // SceneManager, so that both devices enter the match together. On the guest the routine simply
    // ends.
    if (roomServiceRunning() && roomClient().isMasterClient()) roomClient().loadLevel(kMatchScene);
}

void MatchMakingManager::onPlayerLeftRoom(const RoomPlayer& player, bool) {
    if (fake_ || player.nickName != opponentNick_) return;
    backToSearching();
}

// The other player went before the match began: this device waits for someone else.
void MatchMakingManager::backToSearching() {
    if (!paired_) return;
    paired_ = false;
    ++pairing_;
    canLoadFakeBotAsPair = true;
    searchStartedAt_ = Time::time();
    timePassedForSearch = 0;
    AvatarRandomizer::matchIsFound = false;
    player2.showPlayer(false);
    if (opponentName) opponentName->gameObject().SetActive(false);
    if (progress) progress->SetActive(true);
    if (title) title->text = look::tr("SEARCHING", "Searching for an opponent...");
}

void MatchMakingManager::playFriend() {
    if (!roomServiceRunning() || paired_ || fake_ || leaving_ || makingFriendRoom_) return;
    RoomClient& c = roomClient();
    if (!c.room() || c.room()->isPrivate) return;
    log::info("Clicked on: btnFriend");
    makingFriendRoom_ = true;
    canLoadFakeBotAsPair = false;
    if (friendBtn) friendBtn->gameObject().SetActive(false);
    if (title) title->text = look::tr("CREATING_ROOM", "Making a room for your friend...");
    leaveForFriendRoom();
}

// Leaves the random room as soon as no request of the room client is on its way.
void MatchMakingManager::leaveForFriendRoom() {
    if (!makingFriendRoom_ || friendLeaveSent_ || !roomClient().inRoom()) return;
    friendLeaveSent_ = true;
    roomClient().leaveRoom();
}

void MatchMakingManager::onLeftRoom() {
    if (!makingFriendRoom_ || leaving_) return;
    roomClient().createRoom({.isPrivate = true});
}

void MatchMakingManager::onJoinedRoom() {
    if (!makingFriendRoom_) return;
    RoomClient& c = roomClient();
    // A move into an older random room answered after the press: that room is left too.
    if (c.room() && !c.room()->isPrivate) {
        c.leaveRoom();
        return;
    }
    // The friend's room is made: matchmaking opens again for it, with its code.
    if (c.isMasterClient()) c.loadLevel(kMatchMakingScene);
}

void MatchMakingManager::onCreateRoomFailed(const std::string& reason) {
    if (!makingFriendRoom_) return;
    log::errorf("No room for a friend: {}", reason);
    cancel("btnFriend");
}

void MatchMakingManager::Update() {
    timePassedForSearch = Time::time() - searchStartedAt_;
    const auto& settings = GlobalGameSettings::Instance();
    // A friend's room waits for the friend.
    const bool privateRoom = roomServiceRunning() && roomClient().room() && roomClient().room()->isPrivate;
    if (timePassedForSearch > static_cast<float>(settings.fakeOpponentSearchTime) && settings.useFakeOpponent &&
        canLoadFakeBotAsPair && !privateRoom) {
        canLoadFakeBotAsPair = false;
        LoadFakeBotAsPair();
    }
    lookForOlderRoom();
    if (roomServiceRunning()) leaveForFriendRoom();
    if (friendBtn) {
        const bool searchingAtRandom = !paired_ && !fake_ && !leaving_ && !makingFriendRoom_ && !privateRoom &&
                                       roomServiceRunning() && roomClient().room();
        if (friendBtn->gameObject().activeSelf() != searchingAtRandom) friendBtn->gameObject().SetActive(searchingAtRandom);
    }
    if (Input::BackPressed()) cancel("Back");
}

// Two players who searched at the same moment both found nothing and made a room each: the one
// in the younger room moves into the older (the service applies the same rule to everyone).
void MatchMakingManager::lookForOlderRoom() {
    if (!roomServiceRunning() || paired_ || fake_ || leaving_ || makingFriendRoom_) return;
    RoomClient& c = roomClient();
    if (!c.inRoom() || !c.isMasterClient() || !c.room() || c.room()->isPrivate || c.room()->players.size() != 1)
        return;
    if (Time::time() < nextOlderRoomCheck_) return;
    nextOlderRoomCheck_ = Time::time() + kOlderRoomCheck;
    c.moveToOlderRoom();
}

void MatchMakingManager::LoadFakeBotAsPair() {
    log::info("Loading Fake Bot!");
    fake_ = true;
    const std::string name = gamecloud::UniqueNameGenerator::GenerateUniqueName();
    PlayerPrefs::SetInt("GameMode", 0);
    PlayerPrefs::SetInt("IsTournament", 0);
    PlayerPrefs::SetInt("IsPenalty", 0);
    PlayerPrefs::SetInt("IsOnline", 0);
    PlayerPrefs::SetInt("IsFakeOnlineWithBot", 1);
    PlayerPrefs::SetString("FakeP1_Name", PlayerPrefs::GetString("username", "Player"));
    PlayerPrefs::SetString("FakeBot_Name", name);
    PlayerPrefs::SetString("Player2Country", "BR");
    PlayerPrefs::SetInt("Player2Formation", 0);
    PlayerPrefs::SetInt("OpponentFormation", 0);
    // A team of its own, never the player's: the card shows it and the match dresses it.
    const int mine = playedTeamId();
    int flag = Random::Range(1, kFakeTeams - 1);
    if (flag >= mine) ++flag;
    PlayerPrefs::SetInt("Player2Flag", flag);
    player2.fill(name, "BR", flag);
    player1.fill(PlayerPrefs::GetString("username", "Player"), PlayerPrefs::GetString("userCountry", ""), mine);
    if (opponentName) {
        opponentName->text = name;
        opponentName->gameObject().SetActive(true);
    }
    if (progress) progress->SetActive(false);
    if (title) title->text = look::tr("LOADING", "Loading Game...");
    AvatarRandomizer::matchIsFound = true;
    StartRoutine(LoadGame());
}

Routine MatchMakingManager::LoadGame() {
    co_await wait(kFakeLoadWait);
    // Only a cancel can call this off: nothing resets fake_, so there is no ticket to compare as
    // in loadGame.
    if (leaving_) co_return;
    // Still connected (the stand-in's match counts shots on goal as an online one does), but out
    // of the room, so nobody joins a room whose host is playing someone else.
    if (roomServiceRunning() && roomClient().inRoom()) roomClient().leaveRoom();
    // Loaded locally, since no second device has to follow.
    SceneManager::LoadScene(kMatchScene);
}

void MatchMakingManager::cancel(const std::string& pressedName) {
    if (leaving_) return;
    // Raised first, so a second press returns early and a loadGame or LoadGame still waiting ends
    // without loading the match.
    leaving_ = true;
    cancelOnline(pressedName);
    StartRoutine(loadConfigAfter(0.5f));
}

nlohmann::json MatchMakingManager::stateSnapshot() const {
    nlohmann::json j;
    j["timePassedForSearch"] = timePassedForSearch;
    j["canLoadFakeBotAsPair"] = canLoadFakeBotAsPair;
    j["matchIsFound"] = AvatarRandomizer::matchIsFound;
    j["paired"] = paired_;
    j["fake"] = fake_;
    j["friendButton"] = friendBtn && friendBtn->gameObject().activeSelf();
    j["title"] = title ? title->text : "";
    j["player1Name"] = player1.name ? player1.name->text : "";
    j["player1Team"] = playedTeamId();
    j["opponentName"] = opponentName && opponentName->gameObject().activeSelf() ? opponentName->text : "";
    j["opponentTeam"] = paired_ || fake_ ? PlayerPrefs::GetInt("Player2Flag", 0) : 0;
    j["roomCode"] = roomCode && roomCode->gameObject().activeSelf() && roomServiceRunning() && roomClient().room()
                        ? roomClient().room()->name
                        : "";
    return j;
}

void buildMatchMakingScene() {
    Transform& canvas = look::buildScreen("MatchMakingCanvas");
    GameObject& root = ui::CreateObject("MatchMaking", canvas, {0, 0, look::kWidth, look::kHeight});
    Transform& t = root.transform();
    auto& manager = root.AddComponent<MatchMakingManager>();
    manager.title = &look::label(t, "Title", look::tr("SEARCHING", "Searching for an opponent..."),
                                 {0, 28, look::kWidth, 70}, 40, mlk::kGold);
    manager.roomCode = &look::label(t, "RoomCode", "", {0, 96, look::kWidth, 36}, 26, Color::white());

    manager.player1 = look::buildPlayerCard(t, "Player1Card", look::place({110, 150, 400, 420}));
    manager.player_1_Name = manager.player1.name;
    manager.player2 = look::buildPlayerCard(t, "Player2Card", look::place({770, 150, 400, 420}));
    manager.opponentName = manager.player2.name;
    look::label(t, "Versus", look::tr("VS", "VS"), {560, 320, 160, 80}, 56, mlk::kGold);

    // Inside the opponent's card while searching: the scrolling avatar and its caption.
    GameObject& progress = ui::CreateObject("progress", manager.player2.panel->transform(), {0, 0, 400, 420});
    auto& avatar = ui::CreateObject("Avatar", progress.transform(), {110, 90, 180, 180}).AddComponent<RawImage>();
    avatar.texture = look::avatarStrip();
    avatar.uvRect = {0, 0, 1, 0.1f};
    avatar.raycastTarget = false;
    look::label(progress.transform(), "Waiting", look::tr("WAITING", "Waiting for a player..."), {10, 300, 380, 40},
                24, Color(1, 1, 1, 0.8f), false);
    manager.progress = &progress;
    auto& randomizer = progress.AddComponent<AvatarRandomizer>();
    randomizer.avatar = &avatar;
    auto& sound = progress.AddComponent<AudioSource>();
    sound.clip = AudioClip::Get(assetPath("sounds/searching.wav"));
    randomizer.searchingSound = &sound;

    Button& cancel = look::button(t, "OnlineCancelButton", look::tr("CANCEL", "CANCEL"),
                                  {look::kWidth / 2 - 130, 610, 260, 64}, mlk::kRed);
    cancel.onClick.AddListener([&manager] { manager.cancel("OnlineCancelButton"); });
    // Under the empty opponent's card: a friend instead of whoever comes.
    Button& friendBtn = look::button(t, "btnFriend", look::tr("PLAY_FRIEND", "PLAY A FRIEND"),
                                     {810, 610, 320, 64}, mlk::kBlue);
    friendBtn.gameObject().SetActive(false);
    friendBtn.onClick.AddListener([&manager] { manager.playFriend(); });
    manager.friendBtn = &friendBtn;
    StateRegistry::Register("matchmaking", [] {
        return MatchMakingManager::instance ? MatchMakingManager::instance->stateSnapshot() : nlohmann::json{};
    });
}

}  // namespace pitchflick::online

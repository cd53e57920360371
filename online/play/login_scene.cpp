#include "online/play/login_scene.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "menus/menu_look.h"
#include "online/play/lobby_settings.h"
#include "online/play/online_look.h"
#include "online/play/online_session.h"
#include "online/room_service.h"
#include "platform/automation/state_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/scene_manager.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/prefs/player_prefs.h"
#include "platform/ui/ui_factory.h"

using namespace pf;
namespace mlk = menus::look;

namespace pitchflick::online {

void LoginManager::Awake() { instance = this; }

void LoginManager::OnDestroy() {
    // Only a listener that was added is removed; Start skips adding it when the service is not
    // running.
    if (listening_ && roomServiceRunning()) roomClient().removeListener(this);
    // A newer login screen may have set instance in its Awake already, so only our own pointer is
    // cleared.
    if (instance == this) instance = nullptr;
    StateRegistry::Unregister("lobby");
}

void LoginManager::Start() {
    if (nameField) nameField->setTextWithoutNotify(lobbyPlayerName());
    if (roomServiceRunning()) {
        // Back from a match: nothing of the last room may stay (the leave after the whistle,
        // the stand-in's room).
        OnlineSession::get().finishPendingLeave();
        RoomClient& c = roomClient();
        if (c.inRoom()) c.leaveRoom();
        // Registered before the first connect, so the answer to it reaches this screen.
        c.addListener(this);
        listening_ = true;
        c.setNickName(nameField ? nameField->text() : lobbyPlayerName());
    }
    if (loginBtn) loginBtn->onClick.AddListener([this] { choose(Choice::Random); });
    if (friendBtn) friendBtn->onClick.AddListener([this] { choose(Choice::Friend); });
    if (joinCodeBtn) joinCodeBtn->onClick.AddListener([this] { choose(Choice::Code); });
    if (codeField) {
        // Typing a code holds the random join back; Return joins.
        codeField->onValueChanged.AddListener([this](const std::string&) { autoJoinAt_ = -1; });
        // An edit can also end without Return, for instance by losing focus; that must not send
        // the player into a room.
        codeField->onEndEdit.AddListener([this](const std::string& text) {
            if (!text.empty() && Input::GetKeyDown(KeyCode::Return)) choose(Choice::Code);
        });
    }
    setStatus(look::tr("CONNECTING", "Connecting..."));
    StartRoutine(connectAfter(0.1f));
}

Routine LoginManager::connectAfter(float seconds) {
    co_await wait(seconds);
    connect();
}

void LoginManager::SetPlayerName(const std::string& value) {
    if (value.empty()) {
        log::info("Player name is empty or null");
        return;
    }
    if (roomServiceRunning()) roomClient().setNickName(value);
    PlayerPrefs::SetString("PlayerName", value);
}

void LoginManager::setPlayerProperties() { publishPlayerProperties(); }

// Depending on the client's state this retries later, waits for a pending answer, carries on at
// once if already connected, or opens a new connection. Success comes back through
// onConnectedToMaster; an immediate refusal is handled here and leaves the phase at "failed", from
// which choose() can connect again.
void LoginManager::connect() {
    if (!roomServiceRunning()) return;
    error_.clear();
    setPlayerProperties();
    RoomClient& c = roomClient();
    // Still leaving a room or the service: try again once that is done.
    if (c.state() == RoomClientState::Leaving || c.state() == RoomClientState::Disconnecting) {
        // Each retry goes through connect() again, so this repeats every 0.2 s until the client
        // has left its old state.
        StartRoutine(connectAfter(0.2f));
        return;
    }
    if (c.state() == RoomClientState::Connecting) return;  // the answer is on its way
    if (c.state() == RoomClientState::ConnectedToMaster) {
        onConnectedToMaster();
        return;
    }
    phase_ = "connecting";
    setStatus(look::tr("CONNECTING", "Connecting..."));
    if (!c.connect(gameVersion)) {
        error_ = c.lastError();
        phase_ = "failed";
        setStatus(look::tr("CONNECT_FAILED", "Could not reach the online service"));
    }
}

void LoginManager::onConnectedToMaster() {
    log::info("connected to master");
    phase_ = "master";
    // The countdown starts only when nothing was chosen while connecting. Reaching the service at
    // time 10 makes the random join due at 13; an earlier choice is carried out at once by act().
    if (choice_ == Choice::Undecided) autoJoinAt_ = Time::time() + kAutoJoinDelay;
    act();
}

// Goes into a room as the player chose, once at the service.
void LoginManager::act() {
    if (!roomServiceRunning() || phase_ != "master") return;
    RoomClient& c = roomClient();
    switch (choice_) {
    case Choice::Undecided: return;
    case Choice::Random:
        phase_ = "joining";
        log::info("Searching for a random opponent");
        setStatus(look::tr("SEARCHING", "Searching for an opponent..."));
        c.joinRandomRoom();
        break;
    case Choice::Friend:
        phase_ = "joining";
        setStatus(look::tr("CREATING_ROOM", "Making a room for your friend..."));
        c.createRoom({.isPrivate = true});
        break;
    case Choice::Code: {
        std::string code = codeField ? codeField->text() : "";
        code.erase(std::remove_if(code.begin(), code.end(), [](unsigned char ch) { return std::isspace(ch); }),
                   code.end());
        if (code.empty()) {
            choice_ = Choice::Undecided;
            setStatus(look::tr("TYPE_CODE", "Type your friend's code first"));
            return;
        }
        phase_ = "joining";
        setStatus(look::tr("JOINING_FRIEND", "Joining your friend..."));
        c.joinRoom(code);
        break;
    }
    }
    showChoices(false);
    // A random search can still become a friend's room.
    if (choice_ == Choice::Random && friendBtn) friendBtn->gameObject().SetActive(true);
}

void LoginManager::choose(Choice choice) {
    if (choice == Choice::Friend && choice_ == Choice::Random && (phase_ == "joining" || phase_ == "inRoom")) {
        switchToFriend();
        return;
    }
    if (phase_ == "joining" || phase_ == "inRoom") return;
    choice_ = choice;
    autoJoinAt_ = -1;
    if (phase_ == "failed" || phase_ == "idle") connect();
    else act();
}

void LoginManager::onJoinRandomFailed(const std::string& reason) {
    log::info("join random room failed");
    log::infof("({})", reason);
    if (friendAfterSearch_) {
        friendAfterSearch_ = false;
        choice_ = Choice::Friend;
        roomClient().createRoom({.isPrivate = true});
        return;
    }
    roomClient().createRoom({});
}

// The random search is left where it stands (asked, or in a room of its own) and the private
// room is made once the service is free for it.
void LoginManager::switchToFriend() {
    if (friendAfterSearch_) return;
    friendAfterSearch_ = true;
    if (friendBtn) friendBtn->gameObject().SetActive(false);
    setStatus(look::tr("CREATING_ROOM", "Making a room for your friend..."));
    RoomClient& c = roomClient();
    if (phase_ == "inRoom" && c.inRoom()) c.leaveRoom();
}

void LoginManager::onLeftRoom() {
    if (!friendAfterSearch_) return;
    friendAfterSearch_ = false;
    choice_ = Choice::Friend;
    phase_ = "master";
    act();
}

void LoginManager::backToChoices(const std::string& reason, const std::string& status) {
    error_ = reason;
    // The connection itself still stands, so "master" lets the next press act without
    // reconnecting. The countdown is not restarted; the player has to choose.
    phase_ = "master";
    choice_ = Choice::Undecided;
    setStatus(status);
    showChoices(true);
}

void LoginManager::onCreateRoomFailed(const std::string& reason) {
    backToChoices(reason, look::tr("ROOM_FAILED", "No room could be opened; try again"));
}

void LoginManager::onJoinRoomFailed(const std::string& reason) {
    backToChoices(reason, look::tr("CODE_NOT_FOUND", "No open room has this code"));
}

void LoginManager::onDisconnected(const std::string& reason) {
    error_ = reason;
    // "failed" makes the next press go through connect(). The countdown is cleared as well, since
    // its join needs a connection.
    phase_ = "failed";
    autoJoinAt_ = -1;
    setStatus(look::tr("CONNECT_FAILED", "Could not reach the online service"));
    showChoices(true);
}

void LoginManager::onJoinedRoom() {
    phase_ = "inRoom";
    RoomClient& c = roomClient();
    if (friendAfterSearch_ && c.room() && !c.room()->isPrivate) {
        // The random room answered after "Play a friend": it is left unopened (its scene too).
        c.leaveRoom();
        return;
    }
    // The master opens matchmaking for the room; a guest is sent there by the room itself.
    if (c.isMasterClient()) c.loadLevel(kMatchMakingScene);
}

void LoginManager::Update() {
    // The due join is handled before the countdown text, and autoJoinAt_ is cleared first so that
    // it fires once and the text below does not overwrite the status act() sets.
    if (autoJoinAt_ >= 0 && Time::time() >= autoJoinAt_ && choice_ == Choice::Undecided) {
        autoJoinAt_ = -1;
        choice_ = Choice::Random;
        act();
    }
    if (autoJoinAt_ >= 0 && status) {
        // Rounds up, so 2.3 seconds left shows 3, and the last second shows 1 rather than 0.
        const int left = std::max(1, static_cast<int>(std::ceil(autoJoinAt_ - Time::time())));
        // The text comes from the translation table at run time, so fmt cannot check it while
        // compiling and needs fmt::runtime.
        status->text = fmt::format(fmt::runtime(look::tr("AUTO_RANDOM", "Finding an opponent in {0}...")), left);
    }
    if (Input::BackPressed() && phase_ != "leaving") {
        phase_ = "leaving";
        cancelOnline("Back");
        StartRoutine(leaveAfter(0.5f));
    }
}

Routine LoginManager::leaveAfter(float seconds) {
    co_await wait(seconds);
    SceneManager::LoadScene(kConfigScene);
}

void LoginManager::showChoices(bool visible) {
    // The casts give the list one element type, as the members point to different widget classes.
    // Unset widgets are skipped.
    for (Component* c : {static_cast<Component*>(loginBtn), static_cast<Component*>(friendBtn),
                         static_cast<Component*>(joinCodeBtn), static_cast<Component*>(codeField)})
        if (c) c->gameObject().SetActive(visible);
}

void LoginManager::setStatus(const std::string& text) {
    if (status) status->text = text;
}

nlohmann::json LoginManager::stateSnapshot() const {
    nlohmann::json j;
    j["phase"] = phase_;
    j["name"] = nameField ? nameField->text() : "";
    j["status"] = status ? status->text : "";
    // -1 means no join is due; a due time that has just passed reads 0, so the two stay distinct.
    j["autoJoinIn"] = autoJoinAt_ >= 0 ? std::max(0.0f, autoJoinAt_ - Time::time()) : -1.0f;
    j["lastError"] = error_;
    j["choice"] = choice_ == Choice::Random ? "random" : choice_ == Choice::Friend ? "friend"
                  : choice_ == Choice::Code ? "code" : "none";
    return j;
}

void buildLoginScene() {
    Transform& canvas = look::buildScreen("LoginCanvas");
    GameObject& root = ui::CreateObject("Login", canvas, {0, 0, look::kWidth, look::kHeight});
    Transform& t = root.transform();
    look::label(t, "Title", look::tr("TITLE", "ONLINE MATCH"), {0, 28, look::kWidth, 70}, 46, mlk::kGold);

    // The player's card: country flag, the read-only name field, team badge and name.
    look::PlayerCard me = look::buildPlayerCard(t, "PlayerCard", look::place({120, 130, 440, 440}));
    // A new visit draws the team anew when the player has none.
    forgetPlayedTeam();
    const int teamId = playedTeamId();
    me.fill(PlayerPrefs::GetString("username", "Player"), PlayerPrefs::GetString("userCountry", ""), teamId);
    me.name->gameObject().SetActive(false);
    InputField& name = ui::CreateInputField(me.panel->transform(), "NameInputField", "", {60, 104, 320, 48});
    name.readOnly = true;
    name.characterLimit = kMaxPlayerNameLength;
    name.textStyle.bold = true;

    // The ways into a room.
    Image& panel = look::card(t, "ChoicePanel", look::place({660, 130, 500, 440}));
    Transform& p = panel.transform();
    Text& status = look::label(p, "status", "", {20, 24, 460, 40}, 24, Color(1, 1, 1, 0.9f), false);
    Button& random = look::button(p, "btnLogin", look::tr("PLAY_RANDOM", "PLAY RANDOM"), {50, 90, 400, 72}, mlk::kGreen);
    Button& friendBtn = look::button(p, "btnFriend", look::tr("PLAY_FRIEND", "PLAY A FRIEND"), {50, 180, 400, 72},
                                     mlk::kBlue);
    look::label(p, "CodeCaption", look::tr("HAVE_CODE", "Got a code from a friend?"), {20, 276, 460, 34}, 22,
                Color(1, 1, 1, 0.75f), false);
    InputField& code = ui::CreateInputField(p, "friendCode", look::tr("CODE_PLACEHOLDER", "CODE"), {50, 318, 250, 64});
    code.characterLimit = 6;
    code.textStyle.bold = true;
    Button& join = look::button(p, "btnJoinCode", look::tr("JOIN", "JOIN"), {310, 318, 140, 64}, mlk::kSlate);

    Button& cancel = look::button(t, "OnlineCancelButton", look::tr("CANCEL", "CANCEL"),
                                  {look::kWidth / 2 - 130, 610, 260, 64}, mlk::kRed);

    auto& login = root.AddComponent<LoginManager>();
    login.loginBtn = &random;
    login.friendBtn = &friendBtn;
    login.joinCodeBtn = &join;
    login.nameField = &name;
    login.codeField = &code;
    login.status = &status;
    cancel.onClick.AddListener([&login] {
        cancelOnline("OnlineCancelButton");
        login.StartRoutine([]() -> Routine {
            co_await wait(0.5f);
            SceneManager::LoadScene(kConfigScene);
        }());
    });
    StateRegistry::Register("lobby", [] {
        return LoginManager::instance ? LoginManager::instance->stateSnapshot() : nlohmann::json{};
    });
}

}  // namespace pitchflick::online

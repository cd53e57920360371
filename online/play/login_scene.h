#pragma once
// "Login-sc": the player's name and card, the connection to the room service, and the way into
// a room: a random one (by itself, a few seconds after connecting, or at once with "btnLogin"),
// a private one for a friend ("btnFriend"), or a friend's by its code ("friendCode", "btnJoinCode").
#include <string>

#include "online/room_listener.h"
#include "platform/core/component.h"

namespace pf {
class Button;
class InputField;
class Text;
}  // namespace pf

namespace pitchflick::online {

class LoginManager : public pf::Component, public RoomListener {
public:
    static inline LoginManager* instance = nullptr;
    std::string gameVersion = "1";
    // Seconds between reaching the service and joining a random room by itself, so the player
    // can choose to play a friend instead.
    static constexpr float kAutoJoinDelay = 3;

    pf::Button* loginBtn = nullptr;  // "btnLogin": play a random opponent now
    pf::Button* friendBtn = nullptr;
    pf::Button* joinCodeBtn = nullptr;
    pf::InputField* nameField = nullptr;
    pf::InputField* codeField = nullptr;
    pf::Text* status = nullptr;

    enum class Choice { Undecided, Random, Friend, Code };

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void SetPlayerName(const std::string& value);
    void connect();
    void setPlayerProperties();
    void choose(Choice choice);

    void onConnectedToMaster() override;
    void onDisconnected(const std::string& reason) override;
    void onJoinRandomFailed(const std::string& reason) override;
    void onCreateRoomFailed(const std::string& reason) override;
    void onJoinRoomFailed(const std::string& reason) override;
    void onJoinedRoom() override;
    void onLeftRoom() override;

    nlohmann::json stateSnapshot() const;

private:
    void act();
    void showChoices(bool visible);
    // A room could not be made or joined: the choices again, with why.
    void backToChoices(const std::string& reason, const std::string& status);
    void setStatus(const std::string& text);
    pf::Routine connectAfter(float seconds);
    pf::Routine leaveAfter(float seconds);

    Choice choice_ = Choice::Undecided;
    std::string phase_ = "idle";
    float autoJoinAt_ = -1;  // frame time of the random join; -1 while none is due
    std::string error_;
    bool listening_ = false;
    // "Play a friend" pressed while a random search runs: that search is left for a private room.
    bool friendAfterSearch_ = false;
    void switchToFriend();
};

void buildLoginScene();

}  // namespace pitchflick::online

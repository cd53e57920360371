#pragma once
// The receiving side of an online match: the other device's events and room properties, its
// leaving and this device's lost connection, handed to the match's components. Sits on the
// match controller's object; listens to the room client while it is enabled.
#include <cstdint>

#include <nlohmann/json_fwd.hpp>

#include "online/room_client.h"
#include "online/room_listener.h"
#include "platform/core/component.h"

class GlobalGameManager;
class MatchContext;
namespace pf {
class WorldText;
}

namespace pitchflick::online {

class OnlineMatchLink : public pf::Component, public RoomListener {
public:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void onEvent(uint8_t code, const RoomValue& payload, int senderActor) override;
    void onRoomPropertiesChanged(const RoomProperties& changed) override;
    void onPlayerLeftRoom(const RoomPlayer& player, bool disconnected) override;
    void onDisconnected(const std::string& reason) override;

    // One event as received, already in JSON; true when it changed something here.
    bool handleEvent(uint8_t code, const nlohmann::json& payload);

private:
    void startClockFromRoom();
    void applyFormation(const std::string& key, int formation);
    void measureShotTraffic();
    // Both devices are in the room again: the one holding the turn sends the match as it stands.
    void resume(bool askOther);
    void sendResumeState();
    bool applyResumeState(const nlohmann::json& payload);
    void holdWhileReconnecting();
    void showReconnecting(bool who_me, int secondsLeft, bool visible);

    MatchContext* match_ = nullptr;      // the scene's; outlives this component
    GlobalGameManager* gm_ = nullptr;    // on the same object
    bool listening_ = false;
    bool inShot_ = false, ownShot_ = false;
    RoomClient::Traffic shotStart_{};
    double shotStartedAt_ = 0;
    // The host takes the turn at this steady time when neither device claimed it at a resume.
    double takeTurnAt_ = -1;
    bool wasHeld_ = false;
    double resumedAt_ = -1;
    double stateAppliedAt_ = -1;  // steady seconds of the last resume: a crossing "I am back" is no news
    pf::GameObject* reconnectingPlane_ = nullptr;  // in the match scene, destroyed with it
    pf::WorldText* reconnectingText_ = nullptr;    // on reconnectingPlane_
    std::string shownText_;
};

}  // namespace pitchflick::online

#include "online/play/online_session.h"

#include <chrono>
#include <memory>

#include <nlohmann/json.hpp>

#include "online/play/value_conversion.h"
#include "online/room_client.h"
#include "online/room_service.h"
#include "platform/automation/state_registry.h"
#include "platform/core/engine.h"
#include "platform/core/scene_manager.h"
#include "platform/log/log.h"

namespace pitchflick::online {

namespace {

// The steady clock does not follow changes to the wall clock, so a pending leave is neither
// hurried nor held back. The value has meaning only when compared with another from here.
double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

class SessionFrames : public pf::EngineSystem {
public:
    void endOfFrame() override { OnlineSession::get().frame(); }
};

// One static object, so uninstall() hands removeSystem() the same address that install()
// registered.
SessionFrames& frames() {
    static SessionFrames f;
    return f;
}

nlohmann::json propertiesJson(const RoomProperties& props) {
    // Starting from object() makes an empty map print as {} rather than null.
    nlohmann::json j = nlohmann::json::object();
    for (const auto& [k, v] : props) j[k] = toJson(v);
    return j;
}

nlohmann::json countsJson(const std::map<int, uint64_t>& m) {
    nlohmann::json j = nlohmann::json::object();
    // JSON keys are strings, so code 7 is stored under "7".
    for (const auto& [code, n] : m) j[std::to_string(code)] = n;
    return j;
}

nlohmann::json trafficJson(const ShotTraffic& t) {
    nlohmann::json j;
    j["seconds"] = t.seconds;
    j["messagesSent"] = t.messagesSent;
    j["bytesSent"] = t.bytesSent;
    j["messagesReceived"] = t.messagesReceived;
    j["bytesReceived"] = t.bytesReceived;
    // With no time recorded the divisor is 1, which avoids dividing by zero and makes the rates
    // equal the totals. Otherwise 120 messages in 4 seconds give 30 per second.
    const double s = t.seconds > 0 ? t.seconds : 1;
    j["messagesSentPerSecond"] = static_cast<double>(t.messagesSent) / s;
    j["bytesSentPerSecond"] = static_cast<double>(t.bytesSent) / s;
    j["messagesReceivedPerSecond"] = static_cast<double>(t.messagesReceived) / s;
    j["bytesReceivedPerSecond"] = static_cast<double>(t.bytesReceived) / s;
    return j;
}

}  // namespace

OnlineSession& OnlineSession::get() {
    static OnlineSession s;
    return s;
}

// Asked afresh on each call, so the session holds no pointer that could outlive the service.
// Callers must handle null.
RoomClient* OnlineSession::client() const { return roomServiceRunning() ? &roomClient() : nullptr; }

void OnlineSession::install() {
    if (installed_ || !roomServiceRunning()) return;
    installed_ = true;
    roomClient().addListener(this);
    reconnect_.watch(&roomClient());
    roomClient().addListener(&reconnect_);
    pf::Engine::get().addSystem(&frames(), -90);
    pf::StateRegistry::Register("online", [] { return OnlineSession::get().snapshot(); });
}

void OnlineSession::uninstall() {
    if (!installed_) return;
    installed_ = false;
    if (RoomClient* c = client()) {
        c->removeListener(this);
        c->removeListener(&reconnect_);
    }
    reconnect_.watch(nullptr);
    pf::Engine::get().removeSystem(&frames());
    pf::StateRegistry::Unregister("online");
}

bool OnlineSession::isConnected() const {
    RoomClient* c = client();
    return c && c->isConnected();
}

bool OnlineSession::isMasterClient() const {
    RoomClient* c = client();
    return c && c->isMasterClient();
}

std::string OnlineSession::localNickname() const {
    RoomClient* c = client();
    return c ? c->nickName() : "";
}

std::string OnlineSession::otherNickname() const {
    RoomClient* c = client();
    const RoomPlayer* p = c ? c->otherPlayer() : nullptr;
    return p ? p->nickName : "";
}

std::optional<nlohmann::json> OnlineSession::roomProperty(const std::string& key) const {
    RoomClient* c = client();
    // No service, no room and an unknown key all give nullopt, so a caller cannot tell them apart
    // from the result.
    if (!c || !c->room()) return std::nullopt;
    const auto& props = c->room()->customProperties;
    auto it = props.find(key);
    if (it == props.end()) return std::nullopt;
    return toJson(it->second);
}

void OnlineSession::setRoomProperty(const std::string& key, const nlohmann::json& value) {
    RoomClient* c = client();
    if (!c || !c->inRoom()) return;
    // toRoomValue() throws for JSON objects and for integers above INT64_MAX. Catching it here
    // turns an unsendable value into a log line instead of an exception inside the match code.
    try {
        c->setRoomProperties({{key, toRoomValue(value)}});
    } catch (const std::invalid_argument& e) {
        pf::log::errorf("Room property {} not sent: {}", key, e.what());
    }
}

std::optional<nlohmann::json> OnlineSession::otherPlayerProperty(const std::string& key) const {
    RoomClient* c = client();
    const RoomPlayer* p = c ? c->otherPlayer() : nullptr;
    if (!p) return std::nullopt;
    auto it = p->customProperties.find(key);
    if (it == p->customProperties.end()) return std::nullopt;
    return toJson(it->second);
}

std::optional<nlohmann::json> OnlineSession::localPlayerProperty(const std::string& key) const {
    RoomClient* c = client();
    if (!c) return std::nullopt;
    auto it = c->playerProperties().find(key);
    if (it == c->playerProperties().end()) return std::nullopt;
    return toJson(it->second);
}

void OnlineSession::raiseEvent(uint8_t code, const nlohmann::json& payload) {
    RoomClient* c = client();
    if (!c || !c->inRoom()) return;
    try {
        // Counted only when the client took the event for sending; refused events leave the count
        // alone. This does not show that the other side received it.
        if (c->raiseEvent(code, toRoomValue(payload))) ++counts_.sent[code];
    } catch (const std::invalid_argument& e) {
        pf::log::errorf("Event {} not sent: {}", code, e.what());
    }
}

void OnlineSession::disconnect() {
    // Cleared first, so frame() cannot later cut a new connection because of an old match's leave.
    leaveAt_ = -1;
    if (RoomClient* c = client()) c->disconnect();
}

void OnlineSession::disconnectAfterMatch() {
    // The first call fixes the time: a call at 100.0 sets 102.0, and another at 101.5 does not
    // push it back.
    if (leaveAt_ < 0) leaveAt_ = steadySeconds() + kLeaveAfterMatch;
}

void OnlineSession::finishPendingLeave() {
    if (leaveAt_ >= 0) disconnect();
}

int OnlineSession::roundTripTime() const {
    RoomClient* c = client();
    return c ? c->roundTripTime() : 0;
}

double OnlineSession::networkTime() const {
    RoomClient* c = client();
    return c ? c->networkTime() : 0;
}

void OnlineSession::onLoadScene(const std::string& scene) {
    // Only scenes of an online game are loaded at the room's word.
    if (scene != "MatchMaking-sc" && scene != "Game-v3-sc") {
        pf::log::errorf("The room asked for scene {}; ignored", scene);
        return;
    }
    // A room this device is leaving no longer decides its scene.
    if (RoomClient* c = client(); c && !c->inRoom()) {
        pf::log::infof("Scene {} of a room being left; ignored", scene);
        return;
    }
    pf::log::infof("Room loads {}", scene);
    pf::SceneManager::LoadScene(scene);
}

void OnlineSession::frame() {
    if (leaveAt_ >= 0 && steadySeconds() >= leaveAt_) {
        leaveAt_ = -1;
        if (RoomClient* c = client()) c->disconnect();
    }
}

nlohmann::json OnlineSession::snapshot() const {
    nlohmann::json j;
    RoomClient* c = client();
    j["state"] = c ? toString(c->state()) : "none";
    j["role"] = "none";
    j["actors"] = nlohmann::json::array();
    j["roomProperties"] = nlohmann::json::object();
    if (c && c->room()) {
        const auto& room = *c->room();
        j["role"] = c->isMasterClient() ? "host" : "guest";
        j["room"] = room.name;
        j["private"] = room.isPrivate;
        j["actor"] = c->localActorNumber();
        for (const auto& p : room.players) {
            nlohmann::json a;
            a["actor"] = p.actorNumber;
            a["nickName"] = p.nickName;
            a["local"] = p.isLocal;
            a["master"] = p.actorNumber == room.masterActor;
            a["properties"] = propertiesJson(p.customProperties);
            j["actors"].push_back(std::move(a));
        }
        j["roomProperties"] = propertiesJson(room.customProperties);
    }
    j["roundTripTime"] = c ? c->roundTripTime() : 0;
    j["reconnecting"] = reconnect_.state();
    j["events"] = {{"sent", countsJson(counts_.sent)},
                   {"received", countsJson(counts_.received)},
                   {"applied", countsJson(counts_.applied)},
                   {"dropped", counts_.dropped}};
    if (c) {
        const auto& t = c->traffic();
        j["traffic"] = {{"messagesSent", t.messagesSent},
                        {"bytesSent", t.bytesSent},
                        {"messagesReceived", t.messagesReceived},
                        {"bytesReceived", t.bytesReceived}};
    }
    j["shots"] = {{"own", trafficJson(ownShots_)}, {"theirs", trafficJson(theirShots_)}};
    if (matchState) {
        nlohmann::json m;
        matchState(m);
        j["match"] = std::move(m);
    }
    return j;
}

}  // namespace pitchflick::online

/*
 * Keeps the process's one room client together with the engine system that pumps it and, for the
 * embedded address, the local service it talks to. Address text becomes a RoomServiceAddress,
 * startRoomService builds the objects from it in one shared state, and the engine's input phase
 * then drives the client. startRoomService has to run before roomClient, and stopRoomService takes
 * things down in reverse order.
 */
#include "online/room_service.h"

#include <memory>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "online/embedded_rooms.h"
#include "platform/automation/state_registry.h"
#include "platform/core/engine.h"

namespace pitchflick::online {

namespace {

// Services the client once per frame, in the input phase, so callbacks land before Update.
class RoomFrameSystem : public pf::EngineSystem {
public:
    explicit RoomFrameSystem(RoomClient& client) : client_(client) {}
    void inputPhase() override { client_.service(); }

private:
    RoomClient& client_;  // owned by the service state below, which outlives this system
};

// Declared in order of dependence: the system refers to the client, and the client's beforeConnect
// hook may point at the embedded service. Members are destroyed in reverse, so none outlives what
// it uses.
struct ServiceState {
    std::unique_ptr<EmbeddedRooms> embedded;
    std::unique_ptr<RoomClient> client;
    std::unique_ptr<RoomFrameSystem> system;
};

ServiceState& state() {
    static ServiceState s;
    return s;
}

nlohmann::json clientSnapshot(const RoomClient& c) {
    nlohmann::json j;
    j["state"] = toString(c.state());
    j["server"] = c.settings().host + ":" + std::to_string(c.settings().port);
    j["nickName"] = c.nickName();
    j["lastError"] = c.lastError();
    j["roundTripTime"] = c.roundTripTime();
    // These keys exist only while the client holds a room, so a reader has to test for them.
    if (const auto& room = c.room()) {
        j["room"] = room->name;
        j["private"] = room->isPrivate;
        j["actor"] = c.localActorNumber();
        j["master"] = c.isMasterClient();
        j["players"] = room->players.size();
    }
    return j;
}

}  // namespace

RoomServiceAddress parseRoomServiceAddress(const std::string& text) {
    RoomServiceAddress a;
    a.embedded = false;
    std::string host, port;
    // Brackets keep an IPv6 host's colons apart from the port's: in [::1]:5000 the bracket closes
    // at index 4, giving host ::1 and port 5000.
    if (!text.empty() && text[0] == '[') {
        auto close = text.find(']');
        if (close == std::string::npos || close + 1 >= text.size() || text[close + 1] != ':')
            throw std::invalid_argument("room service address must be HOST:PORT, got '" + text + "'");
        host = text.substr(1, close - 1);
        port = text.substr(close + 2);
    } else {
        auto colon = text.rfind(':');
        if (colon == std::string::npos) throw std::invalid_argument("room service address must be HOST:PORT, got '" + text + "'");
        host = text.substr(0, colon);
        port = text.substr(colon + 1);
    }
    char* end = nullptr;
    long n = std::strtol(port.c_str(), &end, 10);
    // strtol stops at the first character it can't use, so *end catches 80x; an overflowing number
    // is clamped and still fails the upper limit.
    if (host.empty() || port.empty() || *end || n < 1 || n > 65535)
        throw std::invalid_argument("room service address must be HOST:PORT, got '" + text + "'");
    a.host = host;
    a.port = static_cast<uint16_t>(n);
    return a;
}

// A malformed option throws instead of falling through to the variable; a null environment counts
// as empty.
RoomServiceAddress chooseRoomServiceAddress(const std::string& option, const char* environment) {
    if (!option.empty()) return parseRoomServiceAddress(option);
    if (environment && *environment) return parseRoomServiceAddress(environment);
    return RoomServiceAddress{};
}

void startRoomService(const RoomServiceAddress& address, const std::string& logFolder) {
    stopRoomService();
    auto& s = state();
    RoomClientSettings settings;
    settings.host = address.host;
    settings.port = address.port;
    if (address.embedded) {
        s.embedded = std::make_unique<EmbeddedRooms>(address.port, address.httpPort,
                                                     logFolder.empty() ? "" : logFolder + "/rooms.log");
        // Started at the first connect, so a copy that never goes online never holds the port.
        EmbeddedRooms* embedded = s.embedded.get();
        settings.beforeConnect = [embedded] { return embedded->ensureAvailable(); };
    }
    s.client = std::make_unique<RoomClient>(settings);
    s.system = std::make_unique<RoomFrameSystem>(*s.client);
    pf::Engine::get().addSystem(s.system.get(), -100);
    // Dereferences the client unchecked at call time, so the entry must be unregistered before the
    // client is destroyed.
    pf::StateRegistry::Register("rooms", [] { return clientSnapshot(*state().client); });
}

void stopRoomService() {
    auto& s = state();
    // A null system means nothing is registered, which lets this run before a first start and
    // repeatedly.
    if (s.system) {
        pf::Engine::get().removeSystem(s.system.get());
        pf::StateRegistry::Unregister("rooms");
    }
    s.system.reset();
    s.client.reset();  // says goodbye before the embedded service goes
    s.embedded.reset();
}

bool roomServiceRunning() { return state().client != nullptr; }

RoomClient& roomClient() {
    auto& s = state();
    // The reference handed out ends with stopRoomService, so callers must not keep it across a
    // restart.
    if (!s.client) throw std::logic_error("the room service was not started");
    return *s.client;
}

}  // namespace pitchflick::online

#pragma once
// The game's one room client and where it connects: `--rooms HOST:PORT`, else the
// PITCHFLICK_ROOMS variable, else the service on this machine's loopback (started by the first
// copy of the game that goes online).
#include <cstdint>
#include <optional>
#include <string>

#include "online/room_client.h"

namespace pitchflick::online {

struct RoomServiceAddress {
    std::string host = "127.0.0.1";
    uint16_t port = rooms::kDefaultPort;
    uint16_t httpPort = rooms::kDefaultHttpPort;  // the embedded service's side port
    bool embedded = true;
};

// Throws std::invalid_argument for anything but HOST:PORT ([IPv6]:PORT for IPv6).
RoomServiceAddress parseRoomServiceAddress(const std::string& text);
// The option wins over the variable; both empty gives the embedded default.
RoomServiceAddress chooseRoomServiceAddress(const std::string& option, const char* environment);

// Makes the client, has the engine service it at the start of every frame and publishes the
// "rooms" automation state. `logFolder` receives the embedded service's "rooms.log".
// Called once at start; nothing is opened before the first connect.
void startRoomService(const RoomServiceAddress& address, const std::string& logFolder);
void stopRoomService();
// The client made by startRoomService.
RoomClient& roomClient();
// Whether startRoomService made one (and stopRoomService has not taken it away).
bool roomServiceRunning();

}  // namespace pitchflick::online

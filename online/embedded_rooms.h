#pragma once
// The room service a fresh install plays on: the first copy of the game on the machine runs it
// on loopback inside its own process, a later copy finds that one and uses it.
#include <cstdint>
#include <memory>
#include <string>

namespace pitchflick::rooms {
class RoomServer;
}

namespace pitchflick::online {

class EmbeddedRooms {
public:
    // `logFile`: where the embedded service writes its log lines (empty: nowhere).
    EmbeddedRooms(uint16_t udpPort, uint16_t httpPort, std::string logFile);
    ~EmbeddedRooms();

    // Starts the service here, or confirms that another copy of the game runs it. Returns an
    // empty string when a service answers on the ports, else the reason. Cheap once running.
    std::string ensureAvailable();
    bool runsHere() const { return server_ != nullptr; }

private:
    bool otherCopyAnswers() const;

    uint16_t udpPort_;
    uint16_t httpPort_;
    std::string logFile_;
    std::unique_ptr<rooms::RoomServer> server_;
};

}  // namespace pitchflick::online

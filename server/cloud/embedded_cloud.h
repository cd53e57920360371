#pragma once
// The cloud service inside the game's own process: loopback only, a free port, its data in the
// game's data folder. The game uses it when no cloud address is configured.
#include <memory>
#include <string>

namespace pitchflick::cloud {

class CloudServer;

struct EmbeddedCloudOptions {
    std::string dataDir;         // the game's data folder; the database is cloud.sqlite3 in it
    std::string assetsDir;       // the game's assets, for the image search
    std::string defaultCountry;  // the territory of the player's locale, e.g. "FR"
};

class EmbeddedCloud {
public:
    // Starts serving before it returns; throws when the data folder or the port cannot be had.
    explicit EmbeddedCloud(const EmbeddedCloudOptions& options);
    ~EmbeddedCloud();  // stops cleanly
    EmbeddedCloud(const EmbeddedCloud&) = delete;
    EmbeddedCloud& operator=(const EmbeddedCloud&) = delete;

    int port() const;
    std::string baseUrl() const;  // "http://127.0.0.1:PORT"
    void stop();

private:
    std::unique_ptr<CloudServer> server_;
};

}  // namespace pitchflick::cloud

#include "server/cloud/embedded_cloud.h"

#include "server/cloud/cloud_server.h"

namespace pitchflick::cloud {

EmbeddedCloud::EmbeddedCloud(const EmbeddedCloudOptions& options) {
    CloudConfig config;
    config.host = "127.0.0.1";
    config.port = 0;
    config.dataDir = options.dataDir;
    config.assetsDir = options.assetsDir;
    config.defaultCountry = options.defaultCountry;
    // Only this machine calls it, and local callers get the default country: the address
    // database would be read at every start and never consulted.
    config.geoipDir.clear();
    // One player and a few screens: a small pool, normal sync (a killed game loses nothing
    // committed), quiet logs.
    config.threads = 8;
    config.dbConnections = 4;
    config.sqliteFullSync = false;
    config.logLevel = log::Level::warn;
    config.keepAliveSeconds = 1;  // an idle connection of the game never holds up its exit for long
    config.indexImagesInBackground = true;
    server_ = std::make_unique<CloudServer>(std::move(config));
    server_->start();
}

EmbeddedCloud::~EmbeddedCloud() { stop(); }

int EmbeddedCloud::port() const { return server_->port(); }
std::string EmbeddedCloud::baseUrl() const { return server_->baseUrl(); }
void EmbeddedCloud::stop() { server_->stop(); }

}  // namespace pitchflick::cloud

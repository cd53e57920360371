#pragma once
// Where the game's cloud is: `--cloud URL`, else PITCHFLICK_CLOUD, else the service started
// inside this process on loopback with its data in the data folder.
#include <string>

#include "cloud/cloud_client.h"

namespace pitchflick::gamecloud {

// Throws std::invalid_argument for an address that is not http(s)://HOST[:PORT][/PATH].
std::string chooseCloudAddress(const std::string& option, const char* environment);

// Starts the embedded service when `address` is empty, makes the client, hands it to the
// UserManager, publishes the automation state and starts the account's load.
// A service that cannot start is logged; the game plays on without one.
void startCloud(const std::string& address, const std::string& dataFolder, const std::string& assetsFolder);
// Before the engine goes: waits for the call in flight and stops the embedded service.
void stopCloud();
// The running client, or null when no service could be had. Screens call functions through it.
CloudClient* cloudClient();

// `pitchflick --sign-out`: forgets this installation's account (no service needed).
void signOut(const std::string& address, const std::string& dataFolder);

}  // namespace pitchflick::gamecloud

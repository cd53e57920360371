#pragma once
// Random user ids and bearer tokens; the server stores only a token's SHA-256.
#include <string>

namespace pitchflick::cloud {

std::string newUserId();      // 28 characters from [A-Za-z0-9], 166 random bits
std::string newBearerToken(); // 43 characters of base64url, 256 random bits
std::string tokenHash(const std::string& token);  // hex SHA-256
std::string sha256Hex(const std::string& bytes);

}  // namespace pitchflick::cloud

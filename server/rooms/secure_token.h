#pragma once
// Secrets nobody can guess: bytes from the kernel's secure random source.
#include <string>

namespace pitchflick::rooms {

// kSecretLength hex characters (128 bits). Throws std::runtime_error when the source fails.
std::string secureToken();
// Compares without leaking through timing how much of a guess was right.
bool sameSecret(const std::string& a, const std::string& b);

}  // namespace pitchflick::rooms

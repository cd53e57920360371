#pragma once
// A small integer hash of a grid point and a seed, for generated art that must come out the
// same on every run: the same (x, y, seed) always gives the same value.
#include <cstdint>

namespace pf {

constexpr std::uint32_t noiseHash(std::uint32_t x, std::uint32_t y, std::uint32_t seed) {
    std::uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x85ebca6bu;
    h ^= h >> 16;
    return h;
}

// The hash as a value in 0 .. 1 (16 bits of it).
constexpr float noiseHash01(std::uint32_t x, std::uint32_t y, std::uint32_t seed) {
    return static_cast<float>(noiseHash(x, y, seed) & 0xffffu) / 65535.0f;
}

}  // namespace pf

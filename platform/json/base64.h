#pragma once
// Padded standard Base64 for byte arrays in JSON files.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pf::json {

std::string base64Encode(std::span<const std::uint8_t> bytes);
// nullopt when the text is not padded standard Base64.
std::optional<std::vector<std::uint8_t>> base64Decode(std::string_view text);

}  // namespace pf::json

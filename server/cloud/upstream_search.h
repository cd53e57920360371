#pragma once
// An optional outside image search: an address template with "{query}", answered with JSON.
// Image addresses are taken from a top-level list of strings, or from the "image", "url" or
// "thumbnail" members of the objects in its "items" or "results" lists.
#include <string>
#include <vector>

namespace pitchflick::cloud {

std::string upstreamAddress(const std::string& addressTemplate, const std::string& query);
std::vector<std::string> upstreamImages(const std::string& addressTemplate, const std::string& query,
                                        long timeoutMs, std::size_t limit);
std::vector<std::string> imageAddressesIn(const std::string& jsonBody, std::size_t limit);

}  // namespace pitchflick::cloud

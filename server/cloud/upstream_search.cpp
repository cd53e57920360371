/*
 * Asks an outside HTTP service for images and returns the web addresses found in its JSON answer.
 * upstreamImages fills the query into the address template, fetches the page into a size-capped
 * string and passes that to imageAddressesIn. A failed request or an unusable answer yields an
 * empty list rather than an exception.
 */
#include "server/cloud/upstream_search.h"

#include <curl/curl.h>

#include <nlohmann/json.hpp>

#include "server/cloud/cloud_log.h"

namespace pitchflick::cloud {
namespace {

constexpr std::size_t kMaxBody = 2 * 1024 * 1024;

std::size_t collect(char* data, std::size_t size, std::size_t n, void* user) {
    auto* body = static_cast<std::string*>(user);
    // Returning less than was offered makes libcurl end the transfer with a write error, so
    // upstreamImages sees a failed request, not a cut-off body.
    if (body->size() + size * n > kMaxBody) return 0;  // too large: abort the transfer
    body->append(data, size * n);
    return size * n;
}

bool isWebAddress(const nlohmann::json& v) {
    if (!v.is_string()) return false;
    const auto& s = v.get_ref<const std::string&>();
    return s.rfind("https://", 0) == 0 || s.rfind("http://", 0) == 0;
}

}  // namespace

std::string upstreamAddress(const std::string& tpl, const std::string& query) {
    char* escaped = curl_easy_escape(nullptr, query.c_str(), static_cast<int>(query.size()));
    std::string q = escaped ? escaped : "";
    curl_free(escaped);
    std::string out = tpl;
    // Each search starts from the front again, yet the loop ends: escaping turns braces into %7B
    // and %7D, so the inserted text cannot contain "{query}". The 7 is that placeholder's length.
    for (std::size_t at; (at = out.find("{query}")) != std::string::npos;) out.replace(at, 7, q);
    return out;
}

std::vector<std::string> imageAddressesIn(const std::string& body, std::size_t limit) {
    std::vector<std::string> out;
    // With exceptions off, bad JSON gives a discarded value that is neither array nor object, so
    // the result stays empty.
    auto json = nlohmann::json::parse(body, nullptr, false);
    auto take = [&](const nlohmann::json& v) {
        if (out.size() < limit && isWebAddress(v)) out.push_back(v.get<std::string>());
    };
    if (json.is_array()) {
        for (const auto& v : json) take(v);
    } else if (json.is_object()) {
        // Both lists are read, "items" first, and share one limit.
        for (const char* list : {"items", "results"}) {
            if (!json.contains(list) || !json[list].is_array()) continue;
            for (const auto& item : json[list]) {
                if (item.is_string()) take(item);
                if (!item.is_object()) continue;
                // Gives at most one address per object: if "image" is a number, "url" is tried
                // next, and the first web address ends the search.
                for (const char* key : {"image", "url", "thumbnail"})
                    if (item.contains(key) && isWebAddress(item[key])) {
                        take(item[key]);
                        break;
                    }
            }
        }
    }
    return out;
}

std::vector<std::string> upstreamImages(const std::string& tpl, const std::string& query, long timeoutMs,
                                        std::size_t limit) {
    if (tpl.empty() || limit == 0) return {};
    std::string address = upstreamAddress(tpl, query), body;
    CURL* curl = curl_easy_init();
    if (!curl) return {};
    curl_easy_setopt(curl, CURLOPT_URL, address.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
    // Keeps libcurl from using signals for timeouts, which is unsuitable in a program with several
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // A redirect is not followed, so a 302 reaches the status check below and counts as a failure.
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "pitchflick-cloud");
    CURLcode rc = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);
    // libcurl reports success for an HTTP error page too, so the status needs its own check.
    if (rc != CURLE_OK || status != 200) {
        log::warn("upstream image search failed",
                  {{"error", rc != CURLE_OK ? curl_easy_strerror(rc) : "status " + std::to_string(status)}});
        return {};
    }
    return imageAddressesIn(body, limit);
}

}  // namespace pitchflick::cloud

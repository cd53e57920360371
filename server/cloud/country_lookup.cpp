/*
 * Works out which address a request came from when proxies stand in between, and which country an
 * address belongs to. Addresses are compared in the 16-byte form made by parseAddress(), with IPv4
 * written as an IPv4-mapped IPv6 address, so one prefix test serves both families. The GeoIP
 * databases are opened once in the constructor and shared by lookups under a mutex. A lookup
 * without a usable result ends in the default country, or in no value when that is empty.
 */
#include "server/cloud/country_lookup.h"

#include <GeoIP.h>
#include <arpa/inet.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "server/cloud/cloud_log.h"

namespace pitchflick::cloud {

bool parseAddress(const std::string& text, unsigned char out[16]) {
    std::string t = text;
    if (t.size() > 2 && t.front() == '[' && t.back() == ']') t = t.substr(1, t.size() - 2);
    in_addr v4{};
    if (inet_pton(AF_INET, t.c_str(), &v4) == 1) {
        std::memset(out, 0, 10);
        out[10] = out[11] = 0xff;
        std::memcpy(out + 12, &v4, 4);
        return true;
    }
    in6_addr v6{};
    if (inet_pton(AF_INET6, t.c_str(), &v6) == 1) {
        std::memcpy(out, &v6, 16);
        return true;
    }
    return false;
}

namespace {

// True for dotted IPv4 text and equally for the "::ffff:" spelling, as both parse to the same
// bytes.
bool isMappedV4(const unsigned char b[16]) {
    static const unsigned char prefix[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
    return std::memcmp(b, prefix, 12) == 0;
}

// Built on first use, which C++ makes safe across threads. Each entry is dereferenced unchecked,
// so a new one must be a range that parse() accepts.
const std::vector<AddressRange>& localRanges() {
    static const std::vector<AddressRange> ranges = [] {
        std::vector<AddressRange> r;
        for (const char* text : {"127.0.0.0/8", "10.0.0.0/8", "172.16.0.0/12", "192.168.0.0/16", "169.254.0.0/16",
                                 "100.64.0.0/10", "0.0.0.0/8", "::1/128", "::/128", "fc00::/7", "fe80::/10"})
            r.push_back(*AddressRange::parse(text));
        return r;
    }();
    return ranges;
}

std::string trim(const std::string& s) {
    auto b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return "";
    auto e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

}  // namespace

std::optional<AddressRange> AddressRange::parse(const std::string& text) {
    AddressRange r;
    std::string address = text;
    // Stands for "no prefix given" and later becomes the full length, so a bare address matches
    // only itself.
    int prefix = -1;
    if (auto slash = text.find('/'); slash != std::string::npos) {
        address = text.substr(0, slash);
        try {
            std::size_t used = 0;
            prefix = std::stoi(text.substr(slash + 1), &used);
            // stoi stops at the first character that is not a digit: for "8x" it uses 1 of 2
            // characters, and the range is refused.
            if (used != text.size() - slash - 1) return std::nullopt;
        } catch (...) {
            return std::nullopt;
        }
    }
    if (!parseAddress(address, r.bytes_)) return std::nullopt;
    const bool v4 = address.find(':') == std::string::npos;
    int max = v4 ? 32 : 128;
    if (prefix < 0) prefix = max;
    if (prefix > max) return std::nullopt;
    r.prefix_ = v4 ? prefix + 96 : prefix;
    return r;
}

bool AddressRange::contains(const std::string& address) const {
    unsigned char b[16];
    if (!parseAddress(address, b)) return false;
    int bits = prefix_;
    for (int i = 0; i < 16 && bits > 0; ++i, bits -= 8) {
        unsigned char mask = bits >= 8 ? 0xff : static_cast<unsigned char>(0xff << (8 - bits));
        if ((b[i] & mask) != (bytes_[i] & mask)) return false;
    }
    return true;
}

bool isLocalAddress(const std::string& address) {
    return std::any_of(localRanges().begin(), localRanges().end(),
                       [&](const AddressRange& r) { return r.contains(address); });
}

CountryLookup::CountryLookup(const std::string& dir, std::vector<AddressRange> trusted, std::string defaultCountry)
    : trusted_(std::move(trusted)), defaultCountry_(std::move(defaultCountry)) {
    if (dir.empty()) return;  // asked for none: every caller gets the default country
    auto open = [&](const char* file) -> ::GeoIPTag* {
        auto path = std::filesystem::path(dir) / file;
        // A missing file leaves its handle null, and addresses of that family then get the default
        // country; the warning below is for both missing.
        if (!std::filesystem::exists(path)) return nullptr;
        return GeoIP_open(path.c_str(), GEOIP_MEMORY_CACHE | GEOIP_SILENCE);
    };
    v4_ = open("GeoIP.dat");
    v6_ = open("GeoIPv6.dat");
    if (!v4_ && !v6_) log::warn("no GeoIP country database; every caller gets the default country", {{"dir", dir}});
}

CountryLookup::~CountryLookup() {
    if (v4_) GeoIP_delete(v4_);
    if (v6_) GeoIP_delete(v6_);
}

// The forwarded header counts only when the peer itself is a trusted proxy, since any caller can
// write one.
std::string CountryLookup::clientAddress(const std::string& peer, const std::string& forwardedFor) const {
    auto isTrusted = [&](const std::string& a) {
        return std::any_of(trusted_.begin(), trusted_.end(), [&](const AddressRange& r) { return r.contains(a); });
    };
    if (forwardedFor.empty() || !isTrusted(peer)) return peer;
    // Walk from the nearest hop outwards; the first hop we do not trust is the caller.
    std::vector<std::string> hops;
    std::size_t start = 0;
    // With <= a trailing comma yields an empty last hop, which fails to parse below and gives the
    // peer. It also means `hops` is never empty.
    while (start <= forwardedFor.size()) {
        auto comma = forwardedFor.find(',', start);
        if (comma == std::string::npos) comma = forwardedFor.size();
        hops.push_back(trim(forwardedFor.substr(start, comma - start)));
        start = comma + 1;
    }
    for (auto it = hops.rbegin(); it != hops.rend(); ++it) {
        unsigned char b[16];
        if (!parseAddress(*it, b)) return peer;  // a garbled header is not evidence of anything
        if (!isTrusted(*it)) return *it;
    }
    // Every hop was a trusted one, so the outermost is the best answer.
    return hops.front();
}

std::optional<std::string> CountryLookup::countryOf(const std::string& address) const {
    auto fallback = [&]() -> std::optional<std::string> {
        if (defaultCountry_.empty()) return std::nullopt;
        return defaultCountry_;
    };
    unsigned char b[16];
    // Local and private addresses belong to no country, so the databases are not asked.
    if (!parseAddress(address, b) || isLocalAddress(address)) return fallback();
    const char* code = nullptr;
    {
        std::lock_guard lock(mutex_);
        // Mapped addresses go to the IPv4 database in dotted form, rebuilt from the last 4 bytes,
        // so both spellings get the same answer.
        if (isMappedV4(b)) {
            char text[INET_ADDRSTRLEN];
            inet_ntop(AF_INET, b + 12, text, sizeof text);
            if (v4_) code = GeoIP_country_code_by_addr(v4_, text);
        } else if (v6_) {
            code = GeoIP_country_code_by_addr_v6(v6_, address.c_str());
        }
    }
    // "--" is the library's code for unknown; A1 and A2 are its codes for anonymous proxies and
    // satellite providers, which name no country.
    if (!code || !*code || std::strcmp(code, "--") == 0 || std::strcmp(code, "A1") == 0 ||
        std::strcmp(code, "A2") == 0)
        return fallback();
    return std::string(code);
}

std::vector<std::pair<std::string, std::string>> knownCountryNames() {
    std::vector<std::pair<std::string, std::string>> out;
    // Starts at 1 because id 0 is the library's entry for no country.
    for (unsigned id = 1; id < GeoIP_num_countries(); ++id) {
        const char* code = GeoIP_code_by_id(static_cast<int>(id));
        const char* name = GeoIP_name_by_id(static_cast<int>(id));
        if (!code || !name || std::strlen(code) != 2) continue;
        out.emplace_back(code, name);
    }
    return out;
}

}  // namespace pitchflick::cloud

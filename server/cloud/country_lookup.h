#pragma once
// The caller's country: its address (through trusted proxies only) looked up in the GeoIP
// country databases; loopback and private callers get the configured default.
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct GeoIPTag;

namespace pitchflick::cloud {

// An address range such as "10.0.0.0/8" or "::1/128"; a bare address is one host.
class AddressRange {
public:
    static std::optional<AddressRange> parse(const std::string& text);
    bool contains(const std::string& address) const;

private:
    unsigned char bytes_[16] = {};
    int prefix_ = 0;
};

// 16-byte form of an IPv4 or IPv6 address text (IPv4 as ::ffff:a.b.c.d); false when unparsable.
bool parseAddress(const std::string& text, unsigned char out[16]);
bool isLocalAddress(const std::string& address);  // loopback, private, link-local, unique-local

class CountryLookup {
public:
    // An empty directory opens no database and says nothing of it.
    CountryLookup(const std::string& geoipDirectory, std::vector<AddressRange> trustedProxies,
                  std::string defaultCountry);
    ~CountryLookup();
    CountryLookup(const CountryLookup&) = delete;
    CountryLookup& operator=(const CountryLookup&) = delete;

    // The address the request came from, after trusted proxies' X-Forwarded-For.
    std::string clientAddress(const std::string& peer, const std::string& forwardedFor) const;
    // Upper-case ISO code, or nothing when the address maps to no country and no default is set.
    std::optional<std::string> countryOf(const std::string& address) const;
    bool hasDatabase() const { return v4_ || v6_; }

private:
    std::vector<AddressRange> trusted_;
    std::string defaultCountry_;
    ::GeoIPTag* v4_ = nullptr;
    ::GeoIPTag* v6_ = nullptr;
    mutable std::mutex mutex_;
};

// Country names the GeoIP library knows, by upper-case ISO code (for indexing flags).
std::vector<std::pair<std::string, std::string>> knownCountryNames();

}  // namespace pitchflick::cloud

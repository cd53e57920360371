#pragma once
// What the service does, apart from HTTP: sign-in and token checks, the "users" documents,
// the callable functions, country lookup, analytics and crash intake. Failures are ApiErrors.
#include <nlohmann/json.hpp>
#include <string>

#include "server/cloud/cloud_config.h"
#include "server/cloud/country_lookup.h"
#include "server/cloud/image_library.h"
#include "server/cloud/mail_delivery.h"
#include "server/cloud/quotas.h"
#include "server/cloud/storage.h"

namespace pitchflick::cloud {

class CloudService {
public:
    // All references must outlive the service.
    CloudService(const CloudConfig& config, Storage& storage, const ImageLibrary& images,
                 const CountryLookup& countries, MailDelivery& mail);

    nlohmann::json signIn(const std::string& clientAddress);
    UserRecord authenticate(const std::string& authorizationHeader);

    nlohmann::json readDocument(const UserRecord& user);
    nlohmann::json writeDocument(const UserRecord& user, const nlohmann::json& body, const std::string& clientAddress);
    // Taken when another player holds the name as players read it, or when it is the caller's
    // own name unchanged; the caller may change the case of their own name.
    nlohmann::json nameTaken(const UserRecord& user, const std::string& name);

    // `body` is the whole request, {"data": …}; the answer is the bare result.
    nlohmann::json callFunction(const std::string& name, const UserRecord& user, const nlohmann::json& body,
                                const std::string& clientAddress, const std::string& baseUrl);
    static bool knownFunction(const std::string& name);

    nlohmann::json country(const std::string& clientAddress);
    nlohmann::json analytics(const UserRecord& user, const nlohmann::json& body, const std::string& clientAddress);
    nlohmann::json crash(const UserRecord& user, const nlohmann::json& body, const std::string& clientAddress);

    static constexpr int kBoardSize = 50;

private:
    nlohmann::json saveMatch(const UserRecord& user, const nlohmann::json& data, const std::string& clientAddress);
    nlohmann::json leaderboard(const UserRecord& user, const nlohmann::json& data);
    nlohmann::json sendEmail(const UserRecord& user, const nlohmann::json& data, const std::string& clientAddress);
    nlohmann::json imageSearch(const nlohmann::json& data, const std::string& baseUrl);

    const CloudConfig& config_;
    Storage& storage_;
    const ImageLibrary& images_;
    const CountryLookup& countries_;
    MailDelivery& mail_;
    Quotas quotas_;
    std::string defaultCountry_;  // an ISO code or empty
};

}  // namespace pitchflick::cloud

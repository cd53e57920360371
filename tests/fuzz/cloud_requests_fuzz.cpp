// Request bodies as the cloud service receives them after HTTP: the first byte picks the route,
// the rest is the body. Whatever a signed-in client sends is answered or refused with an ApiError
// (a 4xx); any other exception would reach the client as a server fault.
#include <nlohmann/json.hpp>

#include <memory>

#include "server/cloud/api_error.h"
#include "server/cloud/cloud_service.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

using namespace pitchflick::cloud;

struct Service {
    CloudConfig config;
    std::unique_ptr<Storage> storage;
    ImageLibrary images;
    CountryLookup countries{"/nonexistent", {}, "FR"};
    std::unique_ptr<MailDelivery> mail;
    std::unique_ptr<CloudService> service;
    UserRecord user;

    Service() {
        config.signInPerMinute = 0;
        config.feedbackPerHour = 1000000;
        // Bodies, not rates, are under test here.
        config.documentsPerMinute = config.analyticsEventsPerMinute = config.crashReportsPerDay = 0;
        config.saveMatchBurst = config.saveMatchPerDay = config.playersPerAddress = 0;
        storage = openStorage({(fuzz::scratchFolder() / "cloud.sqlite3").string(), 1, false});
        images.addGameAssets(PITCHFLICK_SOURCE_ASSETS);
        mail = std::make_unique<MailDelivery>(MailSettings{}, *storage);
        service = std::make_unique<CloudService>(config, *storage, images, countries, *mail);
        const auto signedIn = service->signIn("127.0.0.1");
        user = service->authenticate("Bearer " + signedIn["token"].get<std::string>());
    }
};

Service& service() {
    static Service s;
    return s;
}

const char* const kFunctions[] = {"saveMatch", "getLeaderboardByDate", "sendEmail", "scrapeDuckDuckGoImage"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    Service& s = service();
    const nlohmann::json body = nlohmann::json::parse(fuzz::asText(data + 1, size - 1), nullptr, false);
    if (body.is_discarded()) return 0;  // the HTTP layer answers 400 before the service
    try {
        switch (data[0] % 7) {
        case 0:
        case 1:
        case 2:
        case 3:
            s.service->callFunction(kFunctions[data[0] % 7], s.user, body, "127.0.0.1", "http://127.0.0.1:1");
            break;
        case 4:
            s.service->writeDocument(s.user, body, "127.0.0.1");
            break;
        case 5:
            s.service->analytics(s.user, body, "127.0.0.1");
            break;
        default:
            s.service->crash(s.user, body, "127.0.0.1");
            break;
        }
    } catch (const ApiError&) {
    }
    return 0;
}

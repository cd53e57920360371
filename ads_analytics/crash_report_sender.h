#pragma once
// Sends the crash reports earlier runs left in the data folder to the cloud's crash intake, one
// at a time, and removes each once the service has accepted it. A report the service cannot
// take now stays for the next start; one that cannot be read is moved aside. While the player
// has chosen not to share crash reports, the waiting ones are deleted unsent.
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace pitchflick::gamecloud {
class CloudClient;
}

namespace pitchflick::crash {

class CrashReportSender {
public:
    // Reports older than the newest this many are removed unsent, so a crash loop stays small.
    static constexpr int kKeptReports = 10;

    explicit CrashReportSender(std::string folder) : folder_(std::move(folder)) {}

    // Main thread, once signed in. `client` is owned by the caller and must outlive the sending;
    // a call while reports are on their way does nothing.
    void sendPending(gamecloud::CloudClient* client, bool allowed);

    // {"waiting": files in the folder, "sent", "deletedUnsent", "sending"}
    nlohmann::json state() const;

private:
    void sendNext(gamecloud::CloudClient* client);

    std::string folder_;
    bool sending_ = false;
    int sent_ = 0;
    int deletedUnsent_ = 0;
};

}  // namespace pitchflick::crash

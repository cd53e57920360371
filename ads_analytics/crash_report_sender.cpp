#include "ads_analytics/crash_report_sender.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include <nlohmann/json.hpp>

#include "ads_analytics/crash_report_file.h"
#include "cloud/cloud_client.h"
#include "platform/files/atomic_file.h"
#include "platform/log/log.h"

namespace pitchflick::crash {

namespace fs = std::filesystem;

namespace {

// Oldest first: the names start with the time of the crash.
std::vector<fs::path> waitingReports(const std::string& folder) {
    std::vector<fs::path> out;
    std::error_code ec;
    // The error code overloads do not throw, so a missing folder gives an empty list. A report
    // still being written ends in ".crash.tmp"; its extension is ".tmp", so it is passed over.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec) && it->path().extension() == kReportExtension &&
            it->path().filename().string().rfind("crash-", 0) == 0)
            out.push_back(it->path());
    // Sorting by name is sorting by time because the millisecond counts have the same number of
    // digits.
    std::sort(out.begin(), out.end());
    return out;
}

void removeReport(const fs::path& p) {
    std::error_code ec;
    fs::remove(p, ec);
    if (ec) pf::log::errorf("Cannot remove the crash report {}: {}", p.string(), ec.message());
}

}  // namespace

void CrashReportSender::sendPending(gamecloud::CloudClient* client, bool allowed) {
    if (sending_) return;
    auto reports = waitingReports(folder_);
    if (!allowed) {
        for (const auto& p : reports) removeReport(p);
        deletedUnsent_ += static_cast<int>(reports.size());
        if (!reports.empty())
            pf::log::infof("{} crash reports deleted unsent: the player chose not to share them", reports.size());
        return;
    }
    // With 12 reports, indexes 0 and 1 go and the newest 10 stay. The sum avoids subtracting from
    // an unsigned size, which would wrap for fewer than 10.
    for (std::size_t i = 0; i + kKeptReports < reports.size(); ++i) {
        removeReport(reports[i]);
        ++deletedUnsent_;
    }
    // Without an account the reports stay in the folder, already trimmed.
    if (!client || !client->signIn()) return;
    sending_ = true;
    sendNext(client);
}

void CrashReportSender::sendNext(gamecloud::CloudClient* client) {
    // Listed afresh on each step, so taking the front report out of the folder is what leads to
    // the next one.
    auto reports = waitingReports(folder_);
    if (reports.empty()) {
        sending_ = false;
        return;
    }
    const fs::path path = reports.front();
    auto text = pf::files::readFile(path.string());
    auto report = text ? parseReport(*text) : std::nullopt;
    if (!report) {
        auto aside = pf::files::moveAside(path.string());
        pf::log::errorf("A crash report could not be read; moved aside to {}", aside.value_or("(nowhere)"));
        // If it cannot be moved aside it is removed, or it would come up at the front again.
        if (!aside) removeReport(path);
        return sendNext(client);
    }
    // The reply holds plain pointers to this sender and the client, so both must still exist when
    // it arrives. The path is copied.
    client->request("POST", "/v1/crash", *report, [this, client, path](const gamecloud::CloudReply& r) {
        if (r.ok()) {
            removeReport(path);
            ++sent_;
            pf::log::info("Crash report sent");
            return sendNext(client);
        }
        if (r.status == 400 || r.status == 413) {
            // Refused as it stands: it would be refused at every start.
            pf::log::errorf("Crash report refused by the service, deleted: {}", r.error);
            removeReport(path);
            return sendNext(client);
        }
        // Unreachable, or over the service's quota (429): nothing more this run.
        pf::log::infof("Crash report not sent, kept for the next start: {}", r.error);
        // The chain stops here instead of trying the next report, and this one stays first in
        // line.
        sending_ = false;
    });
}

nlohmann::json CrashReportSender::state() const {
    // "waiting" is counted on disk at each call and includes a report now in flight.
    // "deletedUnsent" covers reports withheld or trimmed, not those the service refused.
    return {{"waiting", waitingReports(folder_).size()},
            {"sent", sent_},
            {"deletedUnsent", deletedUnsent_},
            {"sending", sending_}};
}

}  // namespace pitchflick::crash

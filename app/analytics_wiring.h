#pragma once
// Analytics and crash reports: the analytics manager and its screen-view tracker as a long-lived
// service, every event hook of the other subsystems joined to it, the crash handlers, and the
// sending of the reports earlier runs left.
#include <string>

namespace pitchflick {

// Once the data folder and the preferences are known; then `--crash-test` crashes here.
void installCrashReports(const std::string& crashTestKind);
// After the other subsystems are wired and the cloud is chosen.
void wireAnalytics();
// Before the cloud client goes: what is queued is sent.
void flushAnalytics();

}  // namespace pitchflick

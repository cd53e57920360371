#pragma once
// Sends every recorded match to the cloud function "saveMatch". One instance for the whole run.
#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/single_instance.h"

struct MatchResultReport;

// The cloud functions client as the match result upload uses it.
class CloudFunctions {
public:
    virtual ~CloudFunctions() = default;
    // `done` runs on the main thread: an error text on failure, else the result map.
    using Done = std::function<void(const std::optional<std::string>& error, const nlohmann::json& result)>;
    virtual void call(const std::string& name, const nlohmann::json& data, Done done) = 0;
};

class ScoreController : public pf::SingleInstance<ScoreController> {
public:
    static ScoreController* instance() { return SingleInstance::instance(); }

    // None until the account is loaded.
    std::shared_ptr<CloudFunctions> functions;

    // Set by the app: hands a new instance to the account, which calls Init once it is loaded.
    static inline std::function<void(ScoreController&)> onCreated;
    // Called by the account once the user is loaded.
    void Init(std::shared_ptr<CloudFunctions> client);
    void onMatchOver(const MatchResultReport& result);
    // The request "saveMatch" gets.
    static nlohmann::json matchRequest(const MatchResultReport& result);

    void Awake() override;
};

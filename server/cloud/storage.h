#pragma once
// What the service keeps, behind one interface. `openStorage` picks the backend from the
// database address: a "postgresql://" (or "postgres://") address uses PostgreSQL, anything else
// is a SQLite file path.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pitchflick::cloud {

struct UserRecord {
    std::string id;
    bool hasDocument = false;  // the "users" document was written by its owner
    std::string name;
    std::string country;
    std::int64_t created = 0;     // ms since the epoch, server clock
    std::int64_t lastOnline = 0;  // ms since the epoch, server clock
    bool banned = false;
};

struct DayScore {
    std::int64_t win = 0, lost = 0, draw = 0, played = 0, totalScore = 0;
};

struct MatchDelta {
    bool win = false, lost = false, draw = false;
    std::int64_t playerGoals = 0, opponentGoals = 0;
};

// How fast one player's results may come in; a 0 turns its check off.
struct MatchPace {
    std::int64_t now = 0;         // ms since the epoch
    std::int64_t intervalMs = 0;  // one result per this much time, after the burst
    std::int64_t burst = 0;       // results that may come at once
    std::int64_t perDay = 0;      // results in one day's map
};

struct SavedMatch {
    enum Outcome { saved, tooSoon, dayFull } outcome = saved;
    DayScore score;            // the day's map after the save
    std::int64_t waitMs = 0;   // tooSoon: until the next result is taken
};

struct NewName {
    std::string name;  // as it is shown
    std::string key;   // as it is compared (names::folded)
};

enum class CrashIntake { stored, folded, dayFull };

struct BoardEntry {
    std::string userId, name, country;
    DayScore score;
};

struct RankEntry {
    std::int64_t rank = 0;  // 1 is the best of the day
    DayScore score;
};

struct FeedbackRecord {
    std::int64_t id = 0;
    std::string userId, sender, country, message;
    std::int64_t created = 0;
    bool delivered = false;
};

struct AnalyticsEventRecord {
    std::string userId, name, paramsJson, userPropertiesJson;
    std::int64_t eventTime = 0;  // ms since the epoch as the client reported it
    std::string day;             // UTC day of eventTime, "yyyy-MM-dd"
    std::int64_t received = 0;
};

struct EventCount {
    std::string day, name;
    std::int64_t count = 0;
};

struct SeededDay {
    std::string day;
    DayScore score;
};

class Storage {
public:
    virtual ~Storage() = default;

    virtual void createAccount(const std::string& id, const std::string& tokenHash, std::int64_t now) = 0;
    virtual std::optional<UserRecord> userByTokenHash(const std::string& tokenHash) = 0;
    virtual std::optional<UserRecord> userById(const std::string& id) = 0;
    // Writes the owner's document. With `name` it takes that name too, unless another document
    // holds the same key (false then); without, the name and its key stay as they are.
    virtual bool writeDocument(const std::string& id, const std::optional<NewName>& name, const std::string& country,
                               std::int64_t now) = 0;
    // True when a document other than `exceptId`'s holds the name key.
    virtual bool nameTaken(const std::string& nameKey, const std::string& exceptId) = 0;
    virtual bool setBanned(const std::string& id, bool banned) = 0;

    // Adds one match to the user's map of `day` atomically, unless `pace` refuses it (then
    // nothing changes).
    virtual SavedMatch addMatch(const std::string& userId, const std::string& day, const MatchDelta& match,
                                const MatchPace& pace = {}) = 0;
    // The day's best, banned users left out: total score descending, then user id ascending.
    virtual std::vector<BoardEntry> topOfDay(const std::string& day, int limit) = 0;
    virtual std::optional<RankEntry> rankOfDay(const std::string& day, const std::string& userId) = 0;
    virtual std::vector<SeededDay> scoresOf(const std::string& userId) = 0;

    // Stores the message unless the user already sent `maxInWindow` since `windowStart`;
    // returns its id, or nothing when refused by that limit.
    virtual std::optional<std::int64_t> addFeedback(const FeedbackRecord& feedback, std::int64_t windowStart,
                                                    int maxInWindow) = 0;
    virtual void markFeedbackDelivered(std::int64_t id) = 0;
    virtual std::vector<FeedbackRecord> listFeedback(int limit) = 0;

    virtual void addEvents(const std::vector<AnalyticsEventRecord>& events) = 0;
    virtual std::vector<EventCount> eventCounts(const std::string& fromDay) = 0;
    // Stores a report, or counts it on the one of the same `foldKey` the user sent that day; a
    // new one is refused once the user stored `perDay` that day (0: no limit).
    virtual CrashIntake addCrash(const std::string& userId, const std::string& day, const std::string& foldKey,
                                 const std::string& reportJson, std::int64_t now, int perDay) = 0;
    virtual std::int64_t crashCount() = 0;

    // Creates or overwrites demo users and their day maps in one transaction (the board seeding tool).
    struct SeededUser {
        UserRecord user;
        std::string tokenHash;
        std::vector<SeededDay> days;
    };
    virtual void seedUsers(const std::vector<SeededUser>& users) = 0;
    void seedUser(const UserRecord& user, const std::string& tokenHash, const std::vector<SeededDay>& days) {
        seedUsers({{user, tokenHash, days}});
    }
    // Lets the query planner see the tables as they now are (after a bulk load).
    virtual void refreshStatistics() = 0;
    virtual bool ping() = 0;
};

struct StorageOptions {
    std::string database;  // "postgresql://…" or a SQLite file path
    int maxConnections = 16;
    bool sqliteFullSync = true;
};

std::unique_ptr<Storage> openStorage(const StorageOptions& options);
bool isPostgresAddress(const std::string& database);

}  // namespace pitchflick::cloud

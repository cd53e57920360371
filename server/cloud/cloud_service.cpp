/*
 * Carries out the requests behind the HTTP layer: checks the input, calls storage, the image
 * index, the country lookup or the mail queue, and answers with JSON. signIn() issues a token,
 * authenticate() turns that token back into a UserRecord, and the handlers that take such a record
 * treat it as the caller's identity. Malformed input leaves as an exception before anything is
 * stored, so a refused request changes no user data. Times come from config_.clock() and are in
 * milliseconds; days are taken in UTC. The sign-in limiter is the one piece of state held here by
 * value; the rest is borrowed by reference.
 */
#include "server/cloud/cloud_service.h"

#include "server/cloud/api_error.h"
#include "server/cloud/clock.h"
#include "server/cloud/cloud_log.h"
#include "server/cloud/tokens.h"
#include "server/cloud/upstream_search.h"

namespace pitchflick::cloud {

using nlohmann::json;

namespace {

constexpr std::size_t kIdBytes = 128;
// A UTF-8 code point takes up to 4 bytes, hence the byte limits of 32 * 4 = 128 below.
constexpr std::size_t kMaxNameCodePoints = 32;

// Shared by documents, board rows and playerRank so that their score keys stay the same; callers
// add name, rank and the like.
json scoreJson(const DayScore& s) {
    return {{"win", s.win}, {"lost", s.lost}, {"draw", s.draw}, {"played", s.played}, {"totalScore", s.totalScore}};
}

// The result points into `body`, so it must not be used after `body` is gone.
const json& dataOf(const json& body) {
    if (!body.is_object()) throw invalidArgument("the request must be a JSON object");
    auto it = body.find("data");
    if (it == body.end()) throw invalidArgument("\"data\" is required");
    if (!it->is_object()) throw invalidArgument("\"data\" must be an object");
    return *it;
}

// Works on bytes, leaving '/' alone so that an id with folders remains a path. A space (0x20)
// becomes "%20" and a two-byte character becomes two escapes. The unsigned type matters: a
// negative char would be invalid for isalnum and would index outside `hex`.
std::string percentEncodePath(const std::string& path) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

}  // namespace

CloudService::CloudService(const CloudConfig& config, Storage& storage, const ImageLibrary& images,
                           const CountryLookup& countries, MailDelivery& mail)
    : config_(config),
      storage_(storage),
      images_(images),
      countries_(countries),
      mail_(mail),
      signIns_(config.signInPerMinute, config.signInBurst) {}

// The limiter comes first, so a refused address creates no account. Each accepted call makes a new
// account; nothing looks for an earlier one. Storage receives just the hash, so this answer is the
// client's one chance to keep the token.
json CloudService::signIn(const std::string& clientAddress) {
    if (!signIns_.allow(clientAddress, config_.clock())) throw exhausted("too many sign-ins from this address");
    auto id = newUserId();
    auto token = newBearerToken();
    storage_.createAccount(id, tokenHash(token), config_.clock());
    return {{"userId", id}, {"token", token}};
}

// Hashes the presented token the way signIn() did and looks the account up by that hash. The
// scheme is matched with its case and its single space, and the length cap applies before any
// hashing.
UserRecord CloudService::authenticate(const std::string& header) {
    static const std::string scheme = "Bearer ";
    if (header.empty()) throw unauthenticated("sign in first: the Authorization header is missing");
    if (header.size() > 512 || header.compare(0, scheme.size(), scheme) != 0)
        throw unauthenticated("the Authorization header must be \"Bearer TOKEN\"");
    auto user = storage_.userByTokenHash(tokenHash(header.substr(scheme.size())));
    if (!user) throw unauthenticated("the token is not valid");
    return *user;
}

// A signed-in user can lack a document: signIn() makes the account, writeDocument() the document.
json CloudService::readDocument(const UserRecord& user) {
    if (!user.hasDocument) throw notFound("the user has no document yet");
    json doc = {{"name", user.name},
                {"country", user.country},
                {"created", user.created},
                {"last_online", user.lastOnline},
                {"is_banned", user.banned}};
    // Scores become flat keys beside the other fields, one per day: day 2024-05-01 gives
    // "score-d-2024-05-01".
    for (const auto& day : storage_.scoresOf(user.id)) doc["score-d-" + day.day] = scoreJson(day.score);
    return doc;
}

// Creates and updates alike: a name or country left out keeps the value in `user`, and only a new
// document must bring a name.
json CloudService::writeDocument(const UserRecord& user, const json& body) {
    if (!body.is_object()) throw invalidArgument("the document must be a JSON object");
    for (auto it = body.begin(); it != body.end(); ++it) {
        const auto& key = it.key();
        // Unknown keys are refused, not dropped. That includes the "score-d-" keys readDocument()
        // adds, so a client must strip those before sending a document back.
        if (key != "name" && key != "country" && key != "created" && key != "last_online" && key != "is_banned")
            throw invalidArgument("\"" + key + "\" is not a field of the users document");
    }
    // The times are the service's own; a client's clock may be anywhere. They must still be
    // well-formed when sent.
    for (const char* key : {"created", "last_online"})
        if (body.contains(key) && !body[key].is_number() && !body[key].is_string())
            throw invalidArgument(std::string("\"") + key + "\" must be a time");
    if (body.contains("is_banned")) {
        if (!body["is_banned"].is_boolean()) throw invalidArgument("\"is_banned\" must be true or false");
        // Sending the current value is accepted, so a client may return the flag as it read it.
        if (body["is_banned"].get<bool>() != user.banned) throw permissionDenied("\"is_banned\" is set by the service");
    }
    std::string name = user.name, country = user.country;
    if (body.contains("name")) {
        // Bytes are limited first, characters after: 33 ASCII letters fit in 128 bytes but fail
        // the count, while 32 four-byte characters pass both.
        name = fields::string(body, "name", kMaxNameCodePoints * 4);
        if (name.empty() || fields::codePoints(name) > kMaxNameCodePoints || fields::hasControlCharacters(name))
            throw invalidArgument("\"name\" must be 1 to 32 characters without control characters");
    } else if (!user.hasDocument) {
        throw invalidArgument("\"name\" is required for a new document");
    }
    if (body.contains("country")) {
        country = fields::string(body, "country", 64);
        if (fields::hasControlCharacters(country)) throw invalidArgument("\"country\" has control characters");
    }
    // Storage has the last word on whether the name is free, since another user may take it after
    // nameTaken() said no.
    if (!storage_.writeDocument(user.id, name, country, config_.clock()))
        throw alreadyExists("the name is taken");
    // `user` still holds the values from before the write, and for a new document its hasDocument
    // is false, so the record is fetched again.
    auto updated = storage_.userById(user.id);
    return readDocument(*updated);
}

json CloudService::nameTaken(const std::string& name) {
    if (name.empty() || name.size() > kMaxNameCodePoints * 4) throw invalidArgument("\"name\" must be 1 to 32 characters");
    return {{"taken", storage_.nameTaken(name)}};
}

// Must list the same names as the chain in callFunction(); a new function needs an entry in both.
bool CloudService::knownFunction(const std::string& name) {
    return name == "saveMatch" || name == "getLeaderboardByDate" || name == "sendEmail" ||
           name == "scrapeDuckDuckGoImage";
}

// The envelope is checked before the name, so an unknown function with a malformed body reports
// the body.
json CloudService::callFunction(const std::string& name, const UserRecord& user, const json& body,
                                const std::string& clientAddress, const std::string& baseUrl) {
    const json& data = dataOf(body);
    if (name == "saveMatch") return saveMatch(user, data);
    if (name == "getLeaderboardByDate") return leaderboard(user, data);
    if (name == "sendEmail") return sendEmail(user, data, clientAddress);
    if (name == "scrapeDuckDuckGoImage") return imageSearch(data, baseUrl);
    throw notFound("no function named " + name);
}

json CloudService::saveMatch(const UserRecord& user, const json& data) {
    // Results count for the caller only: the id in the body must be the token's.
    if (fields::string(data, "userId", kIdBytes) != user.id)
        throw permissionDenied("\"userId\" is not the signed-in user");
    const json& match = fields::object(data, "match");
    // These flags must be present and boolean, but their values are not used; the calls are made
    // for the check alone.
    for (const char* key : {"multiplayer", "league", "singlePlayer"}) fields::boolean(match, key);
    MatchDelta delta;
    delta.win = fields::boolean(match, "win");
    delta.draw = fields::boolean(match, "draw");
    delta.lost = fields::boolean(match, "lost");
    // Each flag counts as 0 or 1: a win alone gives 1, win and draw together give 2, none gives 0.
    if (delta.win + delta.draw + delta.lost != 1)
        throw invalidArgument("exactly one of \"win\", \"draw\" and \"lost\" must be true");
    delta.playerGoals = fields::integer(match, "playerGoals", 0, 1000);
    delta.opponentGoals = fields::integer(match, "opponentGoals", 0, 1000);
    // The day is the service's, not the player's: a match saved at 23:30 in a UTC-5 zone is 04:30
    // UTC and counts for the next day.
    const auto day = utcDay(config_.clock());
    storage_.addMatch(user.id, day, delta);
    return {{"message", "Match saved for " + day}};
}

json CloudService::leaderboard(const UserRecord& user, const json& data) {
    const auto day = fields::string(data, "date", 10);
    if (!isValidDay(day)) throw invalidArgument("\"date\" must be a day written yyyy-MM-dd");
    // Optional. When given it can only be the caller's own id, and it serves as the request for
    // playerRank.
    const auto playerId = fields::string(data, "playerId", kIdBytes, false);
    if (!playerId.empty() && playerId != user.id) throw permissionDenied("\"playerId\" is not the signed-in user");
    json board = json::array();
    bool listed = false;
    for (const auto& e : storage_.topOfDay(day, kBoardSize)) {
        json row = scoreJson(e.score);
        row["name"] = e.name;
        row["userId"] = e.userId;
        row["country"] = e.country;
        board.push_back(std::move(row));
        listed = listed || e.userId == user.id;
    }
    json result = {{"leaderboard", std::move(board)}};
    // playerRank is added only for a caller who sent playerId, is not among the top rows and has a
    // rank that day. Its absence is therefore normal and not an error.
    if (!listed && !playerId.empty()) {
        if (auto rank = storage_.rankOfDay(day, user.id)) {
            json row = scoreJson(rank->score);
            row["rank"] = rank->rank;
            result["playerRank"] = std::move(row);
        }
    }
    return result;
}

// Stores the message first and queues the mail after, so "success" means stored and queued, not
// delivered.
json CloudService::sendEmail(const UserRecord& user, const json& data, const std::string& clientAddress) {
    FeedbackRecord f;
    f.userId = user.id;
    f.sender = fields::string(data, "user", 256);
    f.message = fields::string(data, "message", 10000);  // sent as typed, also when empty
    f.country = user.country;
    // The document's country wins; the address is consulted only when that is empty or "Unknown",
    // and if it yields nothing the field stays empty.
    if (f.country.empty() || f.country == "Unknown") f.country = countries_.countryOf(clientAddress).value_or("");
    f.created = config_.clock();
    // The second argument is the start of the quota window, one hour (3,600,000 ms) before this
    // message. No id back means the hourly limit is reached.
    auto id = storage_.addFeedback(f, f.created - 3600 * 1000, config_.feedbackPerHour);
    if (!id) throw exhausted("too many messages; try again later");
    // Set before enqueue() so that the queued record carries the id of the stored one.
    f.id = *id;
    log::info("feedback stored", {{"feedback", f.id}, {"user", f.userId}});
    mail_.enqueue(f);
    return {{"success", true}};
}

json CloudService::imageSearch(const json& data, const std::string& baseUrl) {
    const auto query = fields::string(data, "query", 200);
    json items = json::array();
    const std::size_t limit = static_cast<std::size_t>(config_.imageResults);
    for (const auto* image : images_.search(query, limit)) items.push_back(baseUrl + "/v1/images/" + percentEncodePath(image->id));
    // Upstream only fills the gap: with a limit of 10 and 7 local hits it is asked for 3. The size
    // test must precede the subtraction, which is unsigned and would wrap. A query without words
    // is never sent on.
    if (!config_.imageUpstream.empty() && items.size() < limit && !ImageLibrary::words(query).empty())
        for (auto& address : upstreamImages(config_.imageUpstream, query, 5000, limit - items.size()))
            items.push_back(std::move(address));
    return {{"items", std::move(items)}};
}

// Not found arises only when the lookup has no answer and no default country is configured.
json CloudService::country(const std::string& clientAddress) {
    auto code = countries_.countryOf(clientAddress);
    if (!code) throw notFound("no country is known for this address");
    return {{"country", *code}};
}

// A batch is accepted whole or not at all: records are collected first and stored in one call, so
// a single bad event rejects the rest with it.
json CloudService::analytics(const UserRecord& user, const json& body) {
    if (!body.is_object()) throw invalidArgument("the request must be a JSON object");
    auto events = body.find("events");
    if (events == body.end() || !events->is_array()) throw invalidArgument("\"events\" must be a list");
    if (events->size() > 500) throw invalidArgument("at most 500 events per batch");
    // Used for event, parameter and property names: "level_2" passes, "2nd_level" and "level-2" do
    // not.
    auto validName = [](const std::string& s) {
        if (s.empty() || s.size() > 40 || !std::isalpha(static_cast<unsigned char>(s[0]))) return false;
        for (unsigned char c : s)
            if (!std::isalnum(c) && c != '_') return false;
        return true;
    };
    json properties = json::object();
    if (auto p = body.find("userProperties"); p != body.end()) {
        if (!p->is_object() || p->size() > 25) throw invalidArgument("\"userProperties\" must be an object of at most 25");
        for (auto it = p->begin(); it != p->end(); ++it) {
            if (!validName(it.key())) throw invalidArgument("bad user property name");
            if (!it->is_string() || it->get_ref<const std::string&>().size() > 100)
                throw invalidArgument("user property \"" + it.key() + "\" must be a string of at most 100 bytes");
        }
        properties = *p;
    }
    const auto now = config_.clock();
    std::vector<AnalyticsEventRecord> records;
    for (const auto& e : *events) {
        if (!e.is_object()) throw invalidArgument("every event must be an object");
        AnalyticsEventRecord r;
        r.userId = user.id;
        r.name = fields::string(e, "name", 40);
        if (!validName(r.name)) throw invalidArgument("event name \"" + r.name + "\" is not letters, digits and _");
        json params = json::object();
        if (auto p = e.find("params"); p != e.end()) {
            if (!p->is_object() || p->size() > 25) throw invalidArgument("\"params\" must be an object of at most 25");
            for (auto it = p->begin(); it != p->end(); ++it) {
                if (!validName(it.key())) throw invalidArgument("bad parameter name in " + r.name);
                bool text = it->is_string() && it->get_ref<const std::string&>().size() <= 100;
                // The JSON library keeps non-negative integers as unsigned 64-bit, so
                // 9223372036854775808 would count as an integer although it exceeds INT64_MAX.
                // Negative ones are signed and fit; 1.0 is a float and is refused.
                bool whole = it->is_number_integer() &&
                             (!it->is_number_unsigned() ||
                              it->get<std::uint64_t>() <= static_cast<std::uint64_t>(INT64_MAX));
                if (!text && !whole)
                    throw invalidArgument("parameter \"" + it.key() + "\" must be a string (100 bytes) or a whole number");
            }
            params = *p;
        }
        r.eventTime = now;
        if (e.contains("time")) {
            auto t = fields::integer(e, "time", 0, INT64_MAX);
            // A clock far off is kept out of the day counts; the receipt time stands in.
            if (t > 946684800000LL && t < now + 86400000LL) r.eventTime = t;
        }
        // Derived after the time is settled, so a replaced time also moves the event to the day of
        // receipt.
        r.day = utcDay(r.eventTime);
        r.paramsJson = params.dump();
        r.userPropertiesJson = properties.dump();
        r.received = now;
        records.push_back(std::move(r));
    }
    // An empty list is valid and answers 0 without touching storage.
    if (!records.empty()) storage_.addEvents(records);
    return {{"accepted", records.size()}};
}

// Builds the stored report from named fields only, so extra keys in the body are left out.
json CloudService::crash(const UserRecord& user, const json& body) {
    if (!body.is_object()) throw invalidArgument("the report must be a JSON object");
    json report = {{"message", fields::string(body, "message", 2000)},
                   {"stack", fields::string(body, "stack", 32000, false)},
                   {"version", fields::string(body, "version", 64, false)},
                   {"platform", fields::string(body, "platform", 64, false)}};
    if (body.contains("fatal")) report["fatal"] = fields::boolean(body, "fatal");
    // The client's time stays inside the report as sent; the service's own clock is passed to
    // storage separately.
    if (body.contains("time")) report["time"] = fields::integer(body, "time", 0, INT64_MAX);
    storage_.addCrash(user.id, report.dump(), config_.clock());
    log::warn("crash report stored", {{"user", user.id}, {"fatal", report.value("fatal", false)}});
    return {{"stored", true}};
}

}  // namespace pitchflick::cloud

#include "server/cloud/cloud_service.h"

#include "server/cloud/api_error.h"
#include "server/cloud/clock.h"
#include "server/cloud/cloud_log.h"
#include "server/cloud/iso_countries.h"
#include "server/cloud/player_names.h"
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

// Whole seconds to the next UTC midnight, when the per-day counts start again.
int secondsToNextDay(std::int64_t nowMs) {
    constexpr std::int64_t day = 86400000;
    return static_cast<int>((day - nowMs % day + 999) / 1000);
}

// The first lines of a stack that fit in `bytes`, cut after a newline (or, for one long line, at
// a character boundary).
std::string headOfStack(const std::string& stack, std::size_t bytes) {
    if (stack.size() <= bytes) return stack;
    if (bytes == 0) return {};
    if (auto newline = stack.rfind('\n', bytes - 1); newline != std::string::npos) return stack.substr(0, newline + 1);
    std::size_t cut = bytes;
    while (cut > 0 && (static_cast<unsigned char>(stack[cut]) & 0xC0) == 0x80) --cut;
    return stack.substr(0, cut);
}

}  // namespace

CloudService::CloudService(const CloudConfig& config, Storage& storage, const ImageLibrary& images,
                           const CountryLookup& countries, MailDelivery& mail)
    : config_(config),
      storage_(storage),
      images_(images),
      countries_(countries),
      mail_(mail),
      quotas_(config),
      defaultCountry_(isoCountry(config.defaultCountry).value_or("")) {}

json CloudService::signIn(const std::string& clientAddress) {
    quotas_.signIn(clientAddress, config_.clock());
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

json CloudService::writeDocument(const UserRecord& user, const json& body, const std::string& clientAddress) {
    if (!body.is_object()) throw invalidArgument("the document must be a JSON object");
    for (auto it = body.begin(); it != body.end(); ++it) {
        const auto& key = it.key();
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
        if (body["is_banned"].get<bool>() != user.banned) throw permissionDenied("\"is_banned\" is set by the service");
    }
    std::optional<NewName> newName;
    if (body.contains("name")) {
        const auto name = names::trimmed(fields::string(body, "name", kMaxNameCodePoints * 4));
        // The name written unchanged is no new name: it keeps its place, also one kept from
        // before names were compared folded.
        if (!user.hasDocument || name != user.name) {
            const auto problem = user.hasDocument ? names::renameProblem(name) : names::newAccountProblem(name);
            if (problem == names::NameProblem::character)
                throw invalidArgument("\"name\" has control or format characters");
            if (problem == names::NameProblem::length)
                throw invalidArgument(user.hasDocument ? "\"name\" must be 4 to 10 characters"
                                                       : "\"name\" must be 4 to 32 characters");
            newName = NewName{name, names::folded(name)};
        }
    } else if (!user.hasDocument) {
        throw invalidArgument("\"name\" is required for a new document");
    }
    std::string country = user.country;
    if (body.contains("country")) {
        // Anything but an ISO 3166 code ("Unknown" when the game could not tell) is the default.
        country = isoCountry(fields::string(body, "country", 64)).value_or(defaultCountry_);
    } else if (!user.hasDocument) {
        country = defaultCountry_;
    }
    quotas_.documentWrite(user.id, clientAddress, config_.clock());
    if (!storage_.writeDocument(user.id, newName, country, config_.clock()))
        throw alreadyExists("the name is taken");
    auto updated = storage_.userById(user.id);
    return readDocument(*updated);
}

json CloudService::nameTaken(const UserRecord& user, const std::string& typed) {
    if (typed.size() > kMaxNameCodePoints * 4) throw invalidArgument("\"name\" must be 1 to 32 characters");
    const auto name = names::trimmed(typed);
    if (name.empty() || names::characters(name) < 0) throw invalidArgument("\"name\" must be 1 to 32 characters");
    const bool own = user.hasDocument && name == user.name;
    return {{"taken", own || storage_.nameTaken(names::folded(name), user.id)}};
}

// Must list the same names as the chain in callFunction(); a new function needs an entry in both.
bool CloudService::knownFunction(const std::string& name) {
    return name == "saveMatch" || name == "getLeaderboardByDate" || name == "sendEmail" ||
           name == "scrapeDuckDuckGoImage";
}

json CloudService::callFunction(const std::string& name, const UserRecord& user, const json& body,
                                const std::string& clientAddress, const std::string& baseUrl) {
    const json& data = dataOf(body);
    if (name == "saveMatch") return saveMatch(user, data, clientAddress);
    if (name == "getLeaderboardByDate") return leaderboard(user, data);
    if (name == "sendEmail") return sendEmail(user, data, clientAddress);
    if (name == "scrapeDuckDuckGoImage") return imageSearch(data, baseUrl);
    throw notFound("no function named " + name);
}

json CloudService::saveMatch(const UserRecord& user, const json& data, const std::string& clientAddress) {
    // Results count for the caller only: the id in the body must be the token's.
    if (fields::string(data, "userId", kIdBytes) != user.id)
        throw permissionDenied("\"userId\" is not the signed-in user");
    const json& match = fields::object(data, "match");
    for (const char* key : {"multiplayer", "league", "singlePlayer"}) fields::boolean(match, key);
    MatchDelta delta;
    delta.win = fields::boolean(match, "win");
    delta.draw = fields::boolean(match, "draw");
    delta.lost = fields::boolean(match, "lost");
    if (delta.win + delta.draw + delta.lost != 1)
        throw invalidArgument("exactly one of \"win\", \"draw\" and \"lost\" must be true");
    delta.playerGoals = fields::integer(match, "playerGoals", 0, 1000);
    delta.opponentGoals = fields::integer(match, "opponentGoals", 0, 1000);
    const auto now = config_.clock();
    const auto day = utcDay(now);
    quotas_.saveMatch(clientAddress, now);
    // No faster than matches can be played, and a day holds at most so many.
    const MatchPace pace{now, std::int64_t{config_.saveMatchMinSeconds} * 1000, config_.saveMatchBurst,
                         config_.saveMatchPerDay};
    const auto saved = storage_.addMatch(user.id, day, delta, pace);
    if (saved.outcome == SavedMatch::tooSoon)
        throw exhausted("results come faster than matches are played",
                        static_cast<int>(std::min<std::int64_t>((saved.waitMs + 999) / 1000, 86400)));
    if (saved.outcome == SavedMatch::dayFull)
        throw exhausted("no more results are taken today", secondsToNextDay(now));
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

json CloudService::sendEmail(const UserRecord& user, const json& data, const std::string& clientAddress) {
    FeedbackRecord f;
    f.userId = user.id;
    f.sender = fields::string(data, "user", 256);
    f.message = fields::string(data, "message", 10000);  // sent as typed, also when empty
    f.country = user.country;
    if (f.country.empty() || f.country == "Unknown") f.country = countries_.countryOf(clientAddress).value_or("");
    f.created = config_.clock();
    quotas_.feedback(clientAddress, f.created);
    auto id = storage_.addFeedback(f, f.created - 3600 * 1000, config_.feedbackPerHour);
    if (!id) throw exhausted("too many messages; try again later", 3600);  // the window is an hour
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

json CloudService::analytics(const UserRecord& user, const json& body, const std::string& clientAddress) {
    if (!body.is_object()) throw invalidArgument("the request must be a JSON object");
    auto events = body.find("events");
    if (events == body.end() || !events->is_array()) throw invalidArgument("\"events\" must be a list");
    if (events->size() > 500) throw invalidArgument("at most 500 events per batch");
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
        r.day = utcDay(r.eventTime);
        r.paramsJson = params.dump();
        r.userPropertiesJson = properties.dump();
        r.received = now;
        records.push_back(std::move(r));
    }
    // Charged by what it stores, so the quota bounds bytes as well as events.
    double units = 0;
    for (const auto& r : records)
        units += std::max<std::size_t>(
            1, (r.name.size() + r.paramsJson.size() + r.userPropertiesJson.size() + Quotas::kAnalyticsUnitBytes - 1) /
                   Quotas::kAnalyticsUnitBytes);
    if (!records.empty()) quotas_.analytics(user.id, clientAddress, units, now);
    if (!records.empty()) storage_.addEvents(records);
    return {{"accepted", records.size()}};
}

json CloudService::crash(const UserRecord& user, const json& body, const std::string& clientAddress) {
    if (!body.is_object()) throw invalidArgument("the report must be a JSON object");
    auto stack = fields::string(body, "stack", 32000, false);
    json report = {{"message", fields::string(body, "message", 2000)},
                   {"version", fields::string(body, "version", 64, false)},
                   {"platform", fields::string(body, "platform", 64, false)}};
    if (body.contains("fatal")) report["fatal"] = fields::boolean(body, "fatal");
    if (body.contains("time")) report["time"] = fields::integer(body, "time", 0, INT64_MAX);
    // Repeats of one crash fold by its stack (its message when it has none), before trimming.
    const auto foldKey = sha256Hex(stack.empty() ? "message:" + report["message"].get<std::string>() : stack);
    report["stack"] = stack;
    if (config_.crashReportBytes > 0 && report.dump().size() > static_cast<std::size_t>(config_.crashReportBytes)) {
        const auto limit = static_cast<std::size_t>(config_.crashReportBytes);
        report["stack"] = "";
        report["stackTrimmed"] = true;
        const std::size_t rest = report.dump().size();
        if (rest >= limit) throw tooLarge("the crash report is larger than " + std::to_string(limit) + " bytes");
        // The frames nearest the fault come first: keep whole lines of them, dropping what is
        // still over until the report (escapes and all) fits.
        stack = headOfStack(stack, limit - rest);
        report["stack"] = stack;
        for (std::size_t size; (size = report.dump().size()) > limit;) {
            stack = headOfStack(stack, stack.size() - std::min(stack.size(), size - limit));
            report["stack"] = stack;
        }
    }
    const auto now = config_.clock();
    quotas_.crashReport(clientAddress, now);
    const auto outcome = storage_.addCrash(user.id, utcDay(now), foldKey, report.dump(), now, config_.crashReportsPerDay);
    if (outcome == CrashIntake::dayFull)
        throw exhausted("no more crash reports are taken from this player today", secondsToNextDay(now));
    if (outcome == CrashIntake::stored)
        log::warn("crash report stored", {{"user", user.id}, {"fatal", report.value("fatal", false)}});
    return {{"stored", true}, {"repeat", outcome == CrashIntake::folded}};
}

}  // namespace pitchflick::cloud

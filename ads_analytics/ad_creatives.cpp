/*
 * Turns the creatives file into AdCreative records, all or nothing: the first bad entry throws and
 * no partial list is returned. loadAdCreatives() opens and parses the file, then
 * parseAdCreatives() checks each entry, reading its texts through field(). File order is kept, and
 * the service takes its turns in that order.
 */
#include "ads_analytics/ad_creatives.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <set>
#include <stdexcept>

namespace {

// An absent optional field gives an empty string, but one that is present and not text, JSON null
// included, throws like a required one.
std::string field(const nlohmann::json& c, const char* name, bool required) {
    if (!c.contains(name)) {
        if (required) throw std::runtime_error(std::string("a creative has no \"") + name + "\"");
        return {};
    }
    if (!c[name].is_string()) throw std::runtime_error(std::string("a creative's \"") + name + "\" is not text");
    return c[name].get<std::string>();
}

}  // namespace

std::vector<AdCreative> parseAdCreatives(const nlohmann::json& doc) {
    if (!doc.is_object() || !doc.contains("creatives") || !doc["creatives"].is_array())
        throw std::runtime_error("no \"creatives\" list");
    // A new subject has to be added here, or one creative using it makes the whole file fail.
    static const std::set<std::string> subjects{"mode", "stadium", "ring", "editor"};
    std::vector<AdCreative> out;
    std::set<std::string> ids;
    for (const auto& c : doc["creatives"]) {
        if (!c.is_object()) throw std::runtime_error("a creative is not an object");
        AdCreative a;
        a.id = field(c, "id", true);
        a.subject = field(c, "subject", true);
        a.target = field(c, "target", true);
        a.item = field(c, "item", false);
        a.follow = field(c, "follow", false);
        a.art = field(c, "art", true);
        a.titleKey = field(c, "title", true);
        a.bodyKey = field(c, "body", true);
        a.actionKey = field(c, "action", true);
        // An empty accent keeps the struct's default. The colour's form is not checked here; the
        // card falls back when it cannot read it.
        if (std::string accent = field(c, "accent", false); !accent.empty()) a.accent = accent;
        // insert() both records the id and reports a repeat.
        if (a.id.empty() || !ids.insert(a.id).second) throw std::runtime_error("creative id \"" + a.id + "\" is empty or repeated");
        if (!subjects.count(a.subject)) throw std::runtime_error("creative " + a.id + ": unknown subject " + a.subject);
        // Art stays inside the assets folder.
        if (a.art.empty() || a.art.front() == '/' || a.art.find("..") != std::string::npos)
            throw std::runtime_error("creative " + a.id + ": art must be a path inside the assets folder");
        out.push_back(std::move(a));
    }
    return out;
}

std::vector<AdCreative> loadAdCreatives(const std::string& file) {
    std::ifstream in(file);
    if (!in) throw std::runtime_error("cannot open " + file);
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(in);
    } catch (const nlohmann::json::exception& e) {
        throw std::runtime_error(file + ": " + e.what());
    }
    return parseAdCreatives(doc);
}

/*
 * Holds the parts of record reading and writing that need no member type: ids, cycle detection,
 * error paths, and the steps between text and document. The Reader indexes the whole document
 * before any member is read, and keeps pointers into it, so the document must outlive the Reader
 * and stay unchanged.
 */
#include "platform/json/records.h"

#include "platform/json/bounded_parse.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace pf::json::detail {

// The type is part of the key because a record and its first member can share an address. The
// counter also serves takeId(), so shared and by-value records never get the same number.
std::pair<std::string, bool> Writer::sharedId(const void* object, std::type_index type) {
    auto [it, added] = ids_.try_emplace(Key{object, type}, nextId_);
    if (added) ++nextId_;
    return {std::to_string(it->second), !added};
}

void Writer::enter(const void* object, std::string_view typeName) {
    // Only records still being written are in `open_`, so one shared by two siblings passes and
    // only a true cycle throws.
    if (std::find(open_.begin(), open_.end(), object) != open_.end())
        throw FormatError("a " + std::string(typeName) + " contains itself; only the format with references can hold it");
    open_.push_back(object);
}

Reader::Reader(const In& root) { index(root); }

void Reader::index(const In& node) {
    if (node.is_object()) {
        if (auto id = idOf(node, "$id")) {
            if (!nodes_.emplace(*id, &node).second) fail("$id \"" + *id + "\" appears twice");
        }
        for (const auto& item : node) index(item);
    } else if (node.is_array()) {
        for (const auto& item : node) index(item);
    }
}

// Builds the place from the open steps: member "teams", index 2, member "name" gives
// "teams[2].name".
void Reader::fail(std::string_view what) const {
    std::string where;
    for (const Step& step : path_) {
        if (step.isIndex) {
            where += '[';
            where += std::to_string(step.index);
            where += ']';
        } else {
            if (!where.empty()) where += '.';
            where += step.member;
        }
    }
    if (where.empty()) where = "top level";
    throw FormatError(where + ": " + std::string(what));
}

std::optional<std::string> Reader::idOf(const In& object, const char* key) const {
    auto it = object.find(key);
    if (it == object.end()) return std::nullopt;
    if (it->is_string()) return it->get<std::string>();
    // A numeric id becomes its text, so 7 matches "7".
    if (it->is_number_integer()) return it->dump();
    fail(std::string(key) + " must be a string, found " + describe(*it));
}

const Reader::Shared* Reader::known(const std::string& id) const {
    auto it = shared_.find(id);
    return it == shared_.end() ? nullptr : &it->second;
}

const In* Reader::nodeFor(const std::string& id) const {
    auto it = nodes_.find(id);
    return it == nodes_.end() ? nullptr : it->second;
}

std::string describe(const In& value) {
    if (value.is_number() || value.is_boolean()) return std::string(value.type_name()) + " " + value.dump();
    return value.type_name();
}

In parseDocument(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    try {
        return parseBounded(text);
    } catch (const ParseError& e) {
        throw FormatError(std::string("not valid JSON: ") + e.what());
    }
}

std::string dumpDocument(const Out& document, bool indented) {
    try {
        return indented ? document.dump(2) : document.dump();
    } catch (const nlohmann::json::exception& e) {
        throw FormatError(std::string("cannot be written: ") + e.what());
    }
}

std::optional<std::string> readRecordText(const std::string& path) {
    std::error_code ec;
    // If the check itself fails, go on to readFile, so that the error is reported and not mistaken
    // for a missing file.
    if (!std::filesystem::exists(path, ec) && !ec) return std::nullopt;
    std::string error;
    auto text = files::readFile(path, &error);
    if (!text) throw FormatError(error);
    return text;
}

}  // namespace pf::json::detail

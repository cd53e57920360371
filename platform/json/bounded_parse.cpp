/*
 * Parses JSON with a callback that stops at the nesting limit, and reports library errors as
 * ParseError.
 */
#include "platform/json/bounded_parse.h"

#include <string>

namespace pf::json {

nlohmann::json parseBounded(std::string_view text, int maxNesting) {
    using Json = nlohmann::json;
    // `depth` counts enclosing containers: with a limit of 2, [[1]] passes and [[[1]]] throws at
    // its third bracket.
    auto limit = [maxNesting](int depth, Json::parse_event_t event, Json&) {
        if ((event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start) &&
            depth >= maxNesting)
            throw ParseError("nested deeper than " + std::to_string(maxNesting) + " levels");
        return true;
    };
    try {
        return Json::parse(text.begin(), text.end(), limit);
    } catch (const Json::exception& e) {
        throw ParseError(e.what());
    }
}

}  // namespace pf::json

// "expect ...": checks that stop the script with exit code 1 when they do not hold.
#include <nlohmann/json.hpp>

#include "platform/automation/object_lookup.h"
#include "platform/automation/script_commands.h"
#include "platform/automation/script_values.h"
#include "platform/automation/state_registry.h"
#include "platform/core/scene_manager.h"

namespace pf::automation {

namespace {

// expectCommand checks the word count against kForms before the call, which is why w[2] is read
// here and in the other checks without a test.
int expectScene(const ScriptCall& call) {
    const auto& w = call.words;
    if (SceneManager::ActiveSceneName() != w[2])
        return call.fail("expected scene " + w[2] + ", found " + SceneManager::ActiveSceneName());
    return 0;
}

int expectPref(const ScriptCall& call) {
    const auto& w = call.words;
    std::string expected = call.rest(3);
    auto v = prefValue(w[2]);
    if (!v) return call.fail("expected pref " + w[2] + " = " + expected + ", but it is absent");
    if (!matches(*v, expected)) return call.fail("expected pref " + w[2] + " = " + expected + ", found " + shown(*v));
    return 0;
}

int expectAbsent(const ScriptCall& call) {
    const auto& w = call.words;
    if (auto v = prefValue(w[2])) return call.fail("expected pref " + w[2] + " absent, found " + shown(*v));
    return 0;
}

int expectActivity(const ScriptCall& call) {
    const auto& w = call.words;
    // Inactive objects are included, since otherwise "expect inactive" would report a hidden
    // object as missing.
    GameObject* go = findObject(w[2], true);
    if (!go) return call.fail("no object named " + w[2]);
    bool want = w[1] == "active";
    if (go->activeInHierarchy() != want) return call.fail("expected " + w[2] + " to be " + w[1]);
    return 0;
}

int expectText(const ScriptCall& call) {
    const auto& w = call.words;
    // Three words are enough for this form, so "expect text NAME" with nothing after it checks for
    // an empty text.
    std::string expected = call.rest(3);
    GameObject* go = findObject(w[2], true);
    if (!go) return call.fail("no object named " + w[2]);
    nlohmann::json d = describeObject(*go);
    if (!d.contains("text")) return call.fail(w[2] + " shows no text");
    // An exact string comparison, unlike the pref and state checks, which go through matches().
    if (d["text"].get<std::string>() != expected)
        return call.fail("expected text of " + w[2] + " = \"" + expected + "\", found \"" +
                         d["text"].get<std::string>() + "\"");
    return 0;
}

// expect state TOPIC [ARG] POINTER VALUE: the pointer is the first word starting with '/'.
int expectState(const ScriptCall& call) {
    const auto& w = call.words;
    // For "expect state game /score 10" p is 3 and the value starts at word 4. For "expect state
    // game red /score 10" p is 4, "red" becomes the argument and the value starts at word 5. With
    // four words and no pointer p lies past the end, so the size test below has to come before
    // w[p].
    size_t p = 3;
    if (w[3].empty() || w[3][0] != '/') p = 4;
    if (p >= w.size() || w[p].empty() || w[p][0] != '/') return call.malformed("expect state TOPIC POINTER VALUE");
    std::string arg = p == 4 ? w[3] : "";
    std::string expected = call.rest(p + 1);
    auto snap = StateRegistry::Take(w[2], arg);
    if (!snap) return call.fail("no state published under " + w[2]);
    nlohmann::json::json_pointer ptr;
    try {
        ptr = nlohmann::json::json_pointer(w[p]);
    } catch (const std::exception& e) {
        return call.malformed(std::string("bad JSON pointer: ") + e.what());
    }
    // contains() throws for an array index too large for the platform; that is nothing there, too.
    const nlohmann::json* found = nullptr;
    // The result points into the snapshot rather than copying the value, so snap has to stay alive
    // until its last use below.
    try {
        if (snap->contains(ptr)) found = &snap->at(ptr);
    } catch (const nlohmann::json::exception&) {
    }
    if (!found) return call.fail("state " + w[2] + " has nothing at " + w[p]);
    const auto& v = *found;
    if (!matches(v, expected))
        return call.fail("expected state " + w[2] + " " + w[p] + " = " + expected + ", found " + shown(v));
    return 0;
}

// One form of the command. The checks index call.words relying on minWords, so raise it when a
// check starts reading a further word.
struct ExpectForm {
    std::string_view what;
    size_t minWords, maxWords;  // words on the line, "expect" included
    int (*check)(const ScriptCall&);
};

constexpr ExpectForm kForms[]{
    {"scene", 3, 3, expectScene},       {"pref", 4, SIZE_MAX, expectPref},  {"absent", 3, 3, expectAbsent},
    {"active", 3, 3, expectActivity},   {"inactive", 3, 3, expectActivity}, {"text", 3, SIZE_MAX, expectText},
    {"state", 4, SIZE_MAX, expectState},
};

}  // namespace

int expectCommand(const ScriptCall& call) {
    const auto& w = call.words;
    if (w.size() < 2) return call.malformed("expect ...");
    // A known keyword with the wrong number of words matches no row and ends in the same usage
    // message as an unknown one.
    for (const auto& form : kForms)
        if (form.what == w[1] && w.size() >= form.minWords && w.size() <= form.maxWords) return form.check(call);
    return call.malformed("expect scene|pref|absent|active|inactive|text|state ...");
}

}  // namespace pf::automation

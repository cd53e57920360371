// Object names as paths in the automation: "A/B/C" finds B among A's descendants, C among B's.
#include <gtest/gtest.h>

#include "../common/engine_test.h"
#include "platform/automation/object_lookup.h"
#include "platform/core/game_object.h"

using pf::GameObject;
using pf::automation::findObject;

namespace {

class ObjectPaths : public EngineTest {};

TEST_F(ObjectPaths, PathsDescendFromTheFirstNameThatHasThem) {
    // Two rows from one template: the same child names under different parents.
    GameObject& row0 = GameObject::Create("SaveSlot-0");
    GameObject& add0 = GameObject::Create("add", &row0.transform());
    GameObject& row3 = GameObject::Create("SaveSlot-3");
    GameObject& deep = GameObject::Create("Holder", &row3.transform());
    GameObject& add3 = GameObject::Create("add", &deep.transform());
    GameObject& label = GameObject::Create("Label", &add3.transform());
    // A second "Popup" first without, then with, the child asked for.
    GameObject::Create("Popup");
    GameObject& popup = GameObject::Create("Popup");
    GameObject& del = GameObject::Create("delete", &popup.transform());
    GameObject& literal = GameObject::Create("odd/name");

    struct Case {
        const char* path;
        GameObject* expected;
    };
    const Case cases[] = {{"SaveSlot-0/add", &add0},   {"SaveSlot-3/add", &add3}, {"SaveSlot-3/add/Label", &label},
                          {"SaveSlot-3/Holder/add", &add3}, {"Popup/delete", &del},   {"odd/name", &literal},
                          {"SaveSlot-0/delete", nullptr}, {"Nowhere/add", nullptr},  {"SaveSlot-0/", nullptr},
                          {"/add", nullptr},           {"add", &add0}};
    for (const Case& c : cases) EXPECT_EQ(findObject(c.path, false), c.expected) << c.path;

    // Inactive objects on the way are skipped unless asked for.
    deep.SetActive(false);
    EXPECT_EQ(findObject("SaveSlot-3/add", false), nullptr);
    EXPECT_EQ(findObject("SaveSlot-3/add", true), &add3);
}

}  // namespace

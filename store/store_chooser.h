#pragma once
// What the stadium and ring choosers of the set-up screens share: the card's widgets, the arrows
// that step through the entries, and how an entry's name shows.
#include <functional>
#include <string>

#include "platform/core/component.h"

namespace pf {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace pf

class StoreChooser : public pf::Component {
public:
    // Widgets of the card the chooser sits on; they belong to its object tree.
    pf::Image* image = nullptr;
    pf::GameObject* lockIcon = nullptr;
    pf::Text* nameText = nullptr;
    pf::Button* nextButton = nullptr;
    pf::Button* previousButton = nullptr;

protected:
    void listenToArrows(std::function<void()> previous, std::function<void()> next);
    // The name is a key of the "Store" table; an entry not owned shows it dimmed.
    void showName(const std::string& key, bool owned);
};

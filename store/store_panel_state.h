#pragma once
// Whether the store panel is open over the menu, and its tab; the panel keeps these current.
#include <string>

namespace storePanel {
inline bool& openFlag() {
    static bool open = false;
    return open;
}
inline std::string& tabName() {
    static std::string tab = "rings";
    return tab;
}
inline bool isOpen() { return openFlag(); }
inline const std::string& openTab() { return tabName(); }
}  // namespace storePanel

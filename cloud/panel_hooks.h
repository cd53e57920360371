#pragma once
// What the account panels need from the rest of the game, installed by the program: the menu
// that must stop taking taps while a panel covers it, the analytics of the feedback panel, and
// the desktop's browser. An unset hook is skipped.
#include <functional>
#include <set>
#include <string>

namespace pitchflick::gamecloud {

struct PanelHooks {
    // A panel now covers the menu (true) or no longer does (false).
    static inline std::function<void(bool open)> setInfoPanelOpen;
    // Analytics of the feedback panel: the stars chosen (0 when none) and a message sent.
    static inline std::function<void(int rating)> logRating;
    static inline std::function<void()> logMailSent;
    // Opens an address in the desktop's browser; headless runs only log it.
    static inline std::function<void(const std::string& address)> openAddress;

    // `panel` covers the menu, or no longer does. The menu is covered while any panel is: one
    // panel may open another as it closes.
    static void panelOpen(const void* panel, bool open) {
        if (open) openPanels().insert(panel);
        else openPanels().erase(panel);
        if (setInfoPanelOpen) setInfoPanelOpen(!openPanels().empty());
    }
    static bool anyPanelOpen() { return !openPanels().empty(); }
    static void reset() {
        openPanels().clear();
        setInfoPanelOpen = nullptr;
        logRating = nullptr;
        logMailSent = nullptr;
        openAddress = nullptr;
    }

private:
    static std::set<const void*>& openPanels() {
        static std::set<const void*> panels;
        return panels;
    }
};

}  // namespace pitchflick::gamecloud

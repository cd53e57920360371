#pragma once
// What the account panels need from the rest of the game, installed by the program: the menu
// that must stop taking taps while a panel covers it, the analytics of the feedback panel, and
// the desktop's browser. An unset hook is skipped.
#include <functional>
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

    static void panelOpen(bool open) {
        if (setInfoPanelOpen) setInfoPanelOpen(open);
    }
    static void reset() {
        setInfoPanelOpen = nullptr;
        logRating = nullptr;
        logMailSent = nullptr;
        openAddress = nullptr;
    }
};

}  // namespace pitchflick::gamecloud

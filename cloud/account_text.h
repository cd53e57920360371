#pragma once
// The account panels' words ("Account" string table), as the player reads them.
#include <string>
#include <string_view>

#include "platform/l10n/localization.h"

namespace pitchflick::gamecloud {

inline std::string accountText(std::string_view key) {
    return pf::Localization::GetDisplayString("Account", key, key);
}

}  // namespace pitchflick::gamecloud

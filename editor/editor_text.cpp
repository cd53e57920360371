/*
 * Forwards text lookups to the localisation layer and the reading direction to the language
 * manager.
 */
#include "editor/editor_text.h"

#include "menus/language_manager.h"
#include "platform/l10n/localization.h"

namespace editor {

std::string tr(std::string_view key) { return pf::Localization::GetDisplayString("Editor", key, key); }
bool rtl() { return LanguageManager::isRightToLeft(); }

}  // namespace editor

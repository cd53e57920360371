#pragma once
// The editor's texts ("Editor" table), ready to draw in the selected language.
#include <string>
#include <string_view>

namespace editor {

std::string tr(std::string_view key);
// Whether the layout reads right to left.
bool rtl();

}  // namespace editor

#pragma once
// System symbols by name, drawn from the Material Design Icons font (1.6.50). A name that is not
// in the table has no glyph; the views draw a box with a question mark for it.
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace ui {

std::optional<char32_t> symbolCodepoint(std::string_view name);

// Every name the table knows, with its codepoint.
const std::vector<std::pair<std::string_view, char32_t>>& knownSymbols();

}  // namespace ui

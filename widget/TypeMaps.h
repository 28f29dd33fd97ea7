#pragma once
// What the views draw for an event's type and for the pet's type.
#include <string>
#include <string_view>

#include "ui/Color.h"
#include "ui/Environment.h"

namespace corvalo {

// The event type is compared exactly (case-sensitive, untrimmed); unknown types are grey
// with the "calendar" symbol.
ui::Color eventTypeColor(std::string_view type, ui::ColorScheme scheme);
std::string eventTypeSymbol(std::string_view type);

// The pet type is upper-cased first ("dog", "Dog" and "DOG" are one type); unknown types
// give "ppother" and the paw prints.
std::string petAssetName(std::string_view petType);
std::string petEmoji(std::string_view petType);

}  // namespace corvalo

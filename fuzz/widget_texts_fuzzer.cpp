// Arbitrary text through the type maps and the text helpers they rest on: none of them may fail,
// and every pet type has a picture name and an emoji.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "foundation/Text.h"
#include "widget/TypeMaps.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (corvalo::petAssetName(text).empty() || corvalo::petEmoji(text).empty()) __builtin_trap();
    if (corvalo::eventTypeSymbol(text).empty()) __builtin_trap();
    (void)corvalo::eventTypeColor(text, ui::ColorScheme::dark);
    (void)foundation::capitalized(text);
    (void)foundation::characterCount(text);
    (void)foundation::trimmingNonAlphanumerics(text);
    return 0;
}

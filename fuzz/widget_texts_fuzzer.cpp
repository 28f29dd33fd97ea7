// Arbitrary text through the widget's text routines and Base64: none of them may fail.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "foundation/Base64.h"
#include "foundation/Text.h"
#include "widget/LocalizedTexts.h"
#include "widget/TypeMaps.h"
#include "widget/WidgetColors.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    (void)corvalo::colorFromHex(text);
    (void)corvalo::languageCode(text);
    (void)corvalo::todaysScheduleTitle(text);
    (void)corvalo::formattedToday(text);
    (void)corvalo::petEmoji(text);
    (void)foundation::capitalized(text);
    if (auto bytes = foundation::base64Decode(text)) {
        if (foundation::base64Encode(*bytes).size() != text.size()) __builtin_trap();
    }
    return 0;
}

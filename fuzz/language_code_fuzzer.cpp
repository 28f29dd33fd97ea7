// Any locale text gives a language code, the texts of a row of the built-in table, and a date.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "widget/LocalizedTexts.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view locale(reinterpret_cast<const char*>(data), size);
    (void)corvalo::languageCode(locale);
    if (corvalo::todaysScheduleTitle(locale).empty() || corvalo::tomorrowText(locale).empty() ||
        corvalo::noEventsTodayText(locale).empty())
        __builtin_trap();
    // The platform's fallback locale data still gives a day and a month.
    if (corvalo::formattedToday(locale).empty()) __builtin_trap();
    return 0;
}

#pragma once
// The widget's built-in texts in ten languages, chosen by the language of the record's
// locale, and today's date in that locale.
#include <string>
#include <string_view>

namespace corvalo {

// The first non-empty segment of the locale text cut at "-" and "_", lower-cased; the whole
// text lower-cased when there is no such segment. "tr_TR" gives "tr", "-fr" gives "fr".
std::string languageCode(std::string_view locale);

std::string noEventsTodayText(std::string_view locale);
std::string tomorrowText(std::string_view locale);
std::string todaysScheduleTitle(std::string_view locale);

// Today (read from the clock now, in the device's time zone) as day and abbreviated month,
// pattern "d MMM", with the month names of the locale the text names; English for a locale
// with no data of its own.
std::string formattedToday(std::string_view locale);

}  // namespace corvalo

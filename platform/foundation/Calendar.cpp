/*
 * Wraps an ICU calendar built for the default locale and time zone. Copies of Calendar share it
 * read-only through one Impl, and each computation works on a clone.
 */
#include "foundation/Calendar.h"

#include <unicode/calendar.h>

namespace foundation {

struct Calendar::Impl {
    std::unique_ptr<icu::Calendar> calendar;
};

std::optional<Calendar> Calendar::current() {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Calendar> calendar(icu::Calendar::createInstance(status));
    if (U_FAILURE(status) || !calendar) return std::nullopt;
    return Calendar(std::make_shared<const Impl>(Impl{std::move(calendar)}));
}

std::optional<Date> Calendar::dateByAdding(Component component, std::int32_t value, Date date) const {
    // Adding changes an ICU calendar, so every call works on its own copy.
    std::unique_ptr<icu::Calendar> calendar(impl_->calendar->clone());
    if (!calendar) return std::nullopt;
    // The day component maps to UCAL_DATE, the day of the month, so adding days carries into
    // months and years.
    const UCalendarDateFields field = component == Component::minute ? UCAL_MINUTE
                                      : component == Component::hour ? UCAL_HOUR_OF_DAY
                                                                     : UCAL_DATE;
    UErrorCode status = U_ZERO_ERROR;
    // Date's epoch count is passed as ICU's milliseconds. Each ICU call does nothing once status
    // holds an error, so the single check after getTime covers all three calls.
    calendar->setTime(static_cast<UDate>(date.time_since_epoch().count()), status);
    calendar->add(field, value, status);
    const UDate result = calendar->getTime(status);
    if (U_FAILURE(status)) return std::nullopt;
    return Date(std::chrono::milliseconds(static_cast<std::int64_t>(result)));
}

}  // namespace foundation

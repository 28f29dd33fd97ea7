#pragma once
// Noon (UTC) on the 5th of March 2026, with the device's time zone set to UTC, for as long as it
// lives: dates on the widget do not depend on when or where the tests run.
#include <unicode/timezone.h>

#include <chrono>
#include <memory>

#include "foundation/Date.h"

namespace corvalo::testing {

class PinnedDay {
public:
    PinnedDay() : savedZone_(icu::TimeZone::createDefault()) {
        icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone("UTC"));
    }
    ~PinnedDay() { icu::TimeZone::setDefault(*savedZone_); }
    PinnedDay(const PinnedDay&) = delete;
    PinnedDay& operator=(const PinnedDay&) = delete;

private:
    std::unique_ptr<icu::TimeZone> savedZone_;
    foundation::ClockOverride clock_{[] {
        using namespace std::chrono;
        return foundation::Date(sys_days(2026y / March / 5) + 12h);
    }};
};

}  // namespace corvalo::testing

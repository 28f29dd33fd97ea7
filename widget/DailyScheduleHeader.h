#pragma once
// The first line of the medium widget's schedule column: a calendar symbol, the title in the
// record's language, today's date and, when anything is scheduled, the number of items.
#include <cstdint>
#include <string>

#include "ui/View.h"

namespace corvalo {

struct DailyScheduleHeader {
    std::int64_t eventCount = 0;
    std::int64_t taskCount = 0;
    std::string locale;

    ui::View body(const ui::Environment& environment) const;

    bool operator==(const DailyScheduleHeader&) const = default;
};

}  // namespace corvalo

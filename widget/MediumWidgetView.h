#pragma once
// The medium widget: the pet on the left, today's schedule on the right (header, at most four rows,
// tomorrow's vaccine warning), or a centred message when there is no pet or nothing scheduled.
#include <cstddef>

#include "ui/View.h"
#include "widget/WidgetData.h"

namespace corvalo {

struct RowBudget {
    std::size_t eventRows = 0;
    std::size_t taskRows = 0;
    bool operator==(const RowBudget&) const = default;
};

// How many of today's events and tasks are drawn as rows: at most four in all, events first, but
// room for up to three tasks.
RowBudget rowBudget(std::size_t eventCount, std::size_t taskCount);

struct MediumWidgetView {
    WidgetData data;

    ui::View body(const ui::Environment& environment) const;

    bool operator==(const MediumWidgetView&) const = default;
};

}  // namespace corvalo

#pragma once
// One line per item in the medium widget's schedule: a coloured dot, the title and, trailing, a
// short second text (an event's time, a task's assignee).
#include "ui/View.h"
#include "widget/WidgetData.h"

namespace corvalo {

struct CompactEventRow {
    WidgetEvent event;

    ui::View body(const ui::Environment& environment) const;

    bool operator==(const CompactEventRow&) const = default;
};

struct CompactTaskRow {
    WidgetTask task;

    ui::View body(const ui::Environment& environment) const;

    bool operator==(const CompactTaskRow&) const = default;
};

}  // namespace corvalo

#pragma once
// The place below the small widget's header: a card for the first event as stored, else for the
// first task, else a one-line state (nothing scheduled, or no pet yet).
#include "ui/View.h"
#include "widget/WidgetData.h"

namespace corvalo {

struct NextUpBlock {
    WidgetData data;

    enum class Content { eventCard, taskCard, nothingScheduled, addAPet };
    Content content() const;

    ui::View body(const ui::Environment& environment) const;

    bool operator==(const NextUpBlock&) const = default;
};

}  // namespace corvalo

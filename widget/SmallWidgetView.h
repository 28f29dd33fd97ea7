#pragma once
// The small widget: the pet's avatar, name, type and age, the next thing on today's schedule and
// the number of today's items.
#include "ui/View.h"
#include "widget/WidgetData.h"

namespace corvalo {

struct SmallWidgetView {
    WidgetData data;

    ui::View body(const ui::Environment& environment) const;

    bool operator==(const SmallWidgetView&) const = default;
};

// The type as the widgets show it: "guinea PIG" → "Guinea Pig".
std::string displayedPetType(const std::string& petType);

}  // namespace corvalo

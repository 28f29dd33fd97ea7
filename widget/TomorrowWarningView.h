#pragma once
// The medium widget's last line: the first of tomorrow's events of type exactly "VACCINE", after
// the word for tomorrow in the record's language. Draws nothing when there is none.
#include <string>
#include <vector>

#include "ui/View.h"
#include "widget/WidgetData.h"

namespace corvalo {

struct TomorrowWarningView {
    std::vector<WidgetEvent> events;
    std::string locale;

    // The first event, in stored order, whose type is exactly "VACCINE".
    const WidgetEvent* warnedEvent() const;

    ui::View body(const ui::Environment& environment) const;

    bool operator==(const TomorrowWarningView&) const = default;
};

}  // namespace corvalo

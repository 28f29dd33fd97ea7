#pragma once
// The view the host draws for each entry: the small or the medium layout, by the family the host
// asks for.
#include "ui/View.h"
#include "widget/CorvaloWidgetProvider.h"

namespace corvalo {

struct CorvaloWidgetEntryView {
    CorvaloWidgetEntry entry;  // the view's own copy

    // The family comes from the environment; families other than medium get the small layout.
    // The entry's date is not passed on.
    ui::View body(const ui::Environment& environment) const;

    bool operator==(const CorvaloWidgetEntryView&) const = default;
};

}  // namespace corvalo

/*
 * Draws the medium widget's warning line. warnedEvent() searches tomorrow's events, and body()
 * writes the word for tomorrow, a colon and the event's title in the warning colour.
 */
#include "widget/TomorrowWarningView.h"

#include "widget/LocalizedTexts.h"
#include "widget/WidgetColors.h"

namespace corvalo {

using ui::Font;

const WidgetEvent* TomorrowWarningView::warnedEvent() const {
    for (const WidgetEvent& event : events)
        if (event.type == "VACCINE") return &event;
    return nullptr;
}

ui::View TomorrowWarningView::body(const ui::Environment&) const {
    const WidgetEvent* event = warnedEvent();
    if (!event) return ui::View();
    const ui::Color warning = WidgetColors::warningColor();
    return ui::HStack({.alignment = ui::VerticalAlignment::center, .spacing = 4}, {
        ui::Image::systemName("exclamationmark.triangle.fill").foregroundColor(warning).font(Font::system(10)),
        ui::Text("%@: %@", {tomorrowText(locale), event->title}).font(Font::system(9)).foregroundColor(warning),
        ui::Spacer(),
    });
}

}  // namespace corvalo

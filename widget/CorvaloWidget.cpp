/*
 * Builds the widget's configuration: a static configuration over the timeline provider whose
 * content wraps each entry in the entry view, with the display name, description and the two
 * supported families. The bundle holds this single widget.
 */
#include "widget/CorvaloWidget.h"

#include "widget/CorvaloWidgetEntryView.h"
#include "widget/CorvaloWidgetProvider.h"

namespace corvalo {

widgetkit::WidgetConfiguration CorvaloWidget::body() const {
    return widgetkit::StaticConfiguration<CorvaloWidgetProvider>(
               kind, CorvaloWidgetProvider(),
               [](const CorvaloWidgetEntry& entry) { return ui::View(CorvaloWidgetEntryView{entry}); })
        .configurationDisplayName("Corvalo Schedule")
        .description("View your pet's daily schedule at a glance.")
        .supportedFamilies({ui::WidgetFamily::systemSmall, ui::WidgetFamily::systemMedium});
}

// The bundle holds exactly one widget.
widgetkit::WidgetBundle CorvaloWidgetBundle::body() const { return widgetkit::WidgetBundle(CorvaloWidget()); }

}  // namespace corvalo

#pragma once
// The values a view reads from where it is drawn.

namespace ui {

enum class ColorScheme { light, dark };

enum class WidgetFamily { systemSmall, systemMedium, systemLarge, systemExtraLarge, accessoryCircular,
                          accessoryRectangular, accessoryInline };

struct Environment {
    ColorScheme colorScheme = ColorScheme::light;
    WidgetFamily widgetFamily = WidgetFamily::systemSmall;
    double displayScale = 3.0;  // pixels per point of the surface the view is drawn on
};

}  // namespace ui

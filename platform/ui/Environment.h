#pragma once
// The values a view reads from where it is drawn.
#include <string>

namespace ui {

enum class ColorScheme { light, dark };

enum class WidgetFamily { systemSmall, systemMedium, systemLarge, systemExtraLarge, accessoryCircular,
                          accessoryRectangular, accessoryInline };

struct Environment {
    ColorScheme colorScheme = ColorScheme::light;
    WidgetFamily widgetFamily = WidgetFamily::systemSmall;
    double displayScale = 3.0;  // pixels per point of the surface the view is drawn on
    // The user's language for localizable texts ("de", "pt_BR"); empty: from LC_ALL, LC_MESSAGES, LANG.
    std::string language;
};

const char* toString(ColorScheme scheme);
const char* toString(WidgetFamily family);

}  // namespace ui

/*
 * Gives the layout's colour-scheme and widget-family values their names as text, one fixed string
 * per enumerator.
 */
#include "ui/Environment.h"

namespace ui {

const char* toString(ColorScheme scheme) { return scheme == ColorScheme::dark ? "dark" : "light"; }

const char* toString(WidgetFamily family) {
    switch (family) {
        case WidgetFamily::systemSmall: return "systemSmall";
        case WidgetFamily::systemMedium: return "systemMedium";
        case WidgetFamily::systemLarge: return "systemLarge";
        case WidgetFamily::systemExtraLarge: return "systemExtraLarge";
        case WidgetFamily::accessoryCircular: return "accessoryCircular";
        case WidgetFamily::accessoryRectangular: return "accessoryRectangular";
        case WidgetFamily::accessoryInline: return "accessoryInline";
    }
    // Reached only for a value outside the listed enumerators, which then reads as the default
    // family.
    return "systemSmall";
}

}  // namespace ui

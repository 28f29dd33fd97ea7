/*
 * Lays the padded content over a top-to-bottom gradient of the two background roles, clips both to
 * a rounded rectangle and attaches the tap URL; the scheme comes from the stored field, not the
 * environment.
 */
#include "widget/WidgetFrame.h"

#include "widget/WidgetColors.h"

namespace corvalo {

ui::View WidgetFrame::body(const ui::Environment&) const {
    const WidgetColors palette{colorScheme};
    return ui::ZStack({
               ui::LinearGradient({palette.backgroundTop(), palette.backgroundBottom()}, ui::UnitPoint::top,
                                  ui::UnitPoint::bottom),
               content.padding(12),
           })
        .clipShape(ui::RoundedRectangle(16, ui::RoundedCornerStyle::continuous))
        .widgetURL(widgetURL);
}

}  // namespace corvalo

/*
 * Picks the widget layout for an entry from the family in the environment and passes it only the
 * entry's record.
 */
#include "widget/CorvaloWidgetEntryView.h"

#include "widget/MediumWidgetView.h"
#include "widget/SmallWidgetView.h"

namespace corvalo {

ui::View CorvaloWidgetEntryView::body(const ui::Environment& environment) const {
    switch (environment.widgetFamily) {
        case ui::WidgetFamily::systemSmall: return SmallWidgetView{entry.data};
        case ui::WidgetFamily::systemMedium: return MediumWidgetView{entry.data};
        // Any family other than small or medium also gets the small layout.
        default: return SmallWidgetView{entry.data};
    }
}

}  // namespace corvalo

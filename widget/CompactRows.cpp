/*
 * Builds the one-line rows of the medium widget's schedule through a single helper shared by
 * events and tasks. An event row colours its dot by the event type and the colour scheme and
 * trails the event's time. A task row uses the fixed task colour and trails the assignee's name.
 * Both take their text colours from a palette built from the environment's colour scheme.
 */
#include "widget/CompactRows.h"

#include "widget/TypeMaps.h"
#include "widget/WidgetColors.h"

namespace corvalo {

using ui::Font;
using ui::Text;
using ui::View;

namespace {

// The trailing text always keeps its whole width; the title, of higher priority, takes what is
// left and is shortened on one line.
View compactRow(ui::Color dot, const std::string& title, const std::string& trailing, const WidgetColors& palette) {
    // Without trailing text, both the spacer and the trailing text become empty views, so no
    // 4-point gap is left after the title.
    const bool hasTrailing = !trailing.empty();
    // The 6x6 dot is fixed-size and never shrinks, and the title's priority of 1 gets the space
    // left after the fixed-size parts.
    return ui::HStack({.alignment = ui::VerticalAlignment::center, .spacing = 4}, {
               ui::Circle().fill(dot).frame(6, 6).fixedSize(),
               Text::verbatim(title)
                   .font(Font::system(9))
                   .foregroundColor(palette.primaryText())
                   .lineLimit(1)
                   .layoutPriority(1),
               hasTrailing ? View(ui::Spacer(4)) : View(),
               hasTrailing ? View(Text::verbatim(trailing)
                                      .font(Font::system(8))
                                      .foregroundColor(palette.secondaryText())
                                      .fixedSize())
                           : View(),
           })
        .padding(ui::Edges::vertical, 2);
}

}  // namespace

View CompactEventRow::body(const ui::Environment& environment) const {
    // The dot colour depends on both the event type and the scheme, and the trailing text is the
    // event's time.
    return compactRow(eventTypeColor(event.type, environment.colorScheme), event.title, event.time,
                      WidgetColors{environment.colorScheme});
}

View CompactTaskRow::body(const ui::Environment& environment) const {
    // The task colour does not depend on the scheme, and an empty assignee name leaves the title
    // alone on the row.
    return compactRow(WidgetColors::taskColor(), task.title, task.assigneeName, WidgetColors{environment.colorScheme});
}

}  // namespace corvalo

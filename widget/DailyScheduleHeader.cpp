/*
 * Builds the schedule header row from the record's event and task counts and its locale. The title
 * and the date come from LocalizedTexts, and the colours come from a palette made for the
 * environment's colour scheme. The separator dot and the count are added only when the summed
 * count is positive.
 */
#include "widget/DailyScheduleHeader.h"

#include <limits>

#include "widget/LocalizedTexts.h"
#include "widget/WidgetColors.h"

namespace corvalo {

using ui::Font;
using ui::Text;
using ui::View;

namespace {

// The counts are lengths of lists, but the header takes any pair without overflowing.
std::int64_t total(std::int64_t a, std::int64_t b) {
    std::int64_t sum;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    // Overflow can happen only when both operands have the same sign, so the sign of a picks the
    // bound: max + 1 clamps to max, and min + (-1) clamps to min.
    return a > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
}

}  // namespace

View DailyScheduleHeader::body(const ui::Environment& environment) const {
    const WidgetColors palette{environment.colorScheme};
    const std::int64_t items = total(eventCount, taskCount);
    // A zero sum or a negative one hides the count. For example, 3 events and -5 tasks sum to -2,
    // so neither the dot nor a number is drawn.
    const bool counted = items >= 1;
    // When nothing is counted, both trailing children are empty Views, so after the spacer the
    // date is the last visible item.
    return ui::HStack({.alignment = ui::VerticalAlignment::center, .spacing = 6}, {
               ui::Image::systemName("calendar")
                   .font(Font::system(10, Font::Weight::semibold))
                   .foregroundColor(palette.accent()),
               Text::verbatim(todaysScheduleTitle(locale))
                   .font(Font::system(10, Font::Weight::semibold))
                   .foregroundColor(palette.primaryText()),
               ui::Spacer(),
               Text::verbatim(formattedToday(locale))
                   .font(Font::system(9, Font::Weight::medium))
                   .foregroundColor(palette.secondaryText()),
               counted ? View(Text("·").font(Font::system(9)).foregroundColor(palette.secondaryText())) : View(),
               counted ? View(Text("%lld", {items}).font(Font::system(9, Font::Weight::bold)).foregroundColor(palette.accent()))
                       : View(),
           })
        .padding(ui::Edges::bottom, 2);
}

}  // namespace corvalo

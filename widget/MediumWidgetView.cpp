/*
 * Lays out the medium widget as two columns split by a thin divider, all wrapped in WidgetFrame.
 * The left column shows the pet's avatar, its name and one secondary line. The right column picks
 * one of three states from the record: no pet name gives an add-a-pet message; a pet with no
 * events or tasks gives the header and a no-events message; otherwise it shows the header, up to
 * four compact rows sized by rowBudget, a spacer and the tomorrow warning. Every view is rebuilt
 * from the WidgetData at each body call.
 */
#include "widget/MediumWidgetView.h"

#include <algorithm>

#include "widget/CompactRows.h"
#include "widget/DailyScheduleHeader.h"
#include "widget/LocalizedTexts.h"
#include "widget/PetAvatarView.h"
#include "widget/SmallWidgetView.h"
#include "widget/TomorrowWarningView.h"
#include "widget/WidgetColors.h"
#include "widget/WidgetFrame.h"

namespace corvalo {

using ui::Font;
using ui::HStack;
using ui::Spacer;
using ui::Text;
using ui::VStack;
using ui::View;

// Tasks first reserve room, and events fill what is left: e=5,t=0 gives 4,0; e=5,t=2 gives 2,2;
// e=5,t=6 gives 1,3; e=0,t=6 gives 0,4.
RowBudget rowBudget(std::size_t e, std::size_t t) {
    std::size_t events;
    if (t == 0)
        events = std::min<std::size_t>(e, 4);
    else if (t <= 2)
        events = std::min(e, 4 - t);
    else
        events = std::min<std::size_t>(e, 1);
    // Events are at most 4 in every branch, so 4 - events never wraps around. Tasks then take the
    // remaining room, capped by their own count.
    return {events, std::min(t, 4 - events)};
}

namespace {

View leftColumn(const WidgetData& data, const WidgetColors& palette) {
    const Font small = Font::system(9);
    View secondLine;
    // The breed wins over the type. Only the breed is limited to one line, and with neither field
    // the slot stays an empty View.
    if (!data.petBreed.empty())
        secondLine = Text::verbatim(data.petBreed).font(small).foregroundColor(palette.secondaryText()).lineLimit(1);
    else if (!data.petType.empty())
        secondLine = Text::verbatim(displayedPetType(data.petType)).font(small).foregroundColor(palette.secondaryText());
    return VStack({.alignment = ui::HorizontalAlignment::center, .spacing = 6}, {
               PetAvatarView{.imageUrl = data.petImage, .petType = data.petType, .size = 56},
               Text::verbatim(data.petName.empty() ? "No Pet" : data.petName)
                   .font(Font::system(12, Font::Weight::bold))
                   .foregroundColor(palette.primaryText())
                   .lineLimit(1),
               secondLine,
               data.petAge.empty()
                   ? View()
                   : View(Text::verbatim(data.petAge).font(small).foregroundColor(palette.secondaryText())),
           })
        .frame(80, std::nullopt);
}

// Spacers around the message centre it in what the column leaves free; they go into the column
// itself, as a group of children would.
void appendCentredMessage(std::vector<View>& column, const char* symbol, ui::Color symbolColor, View text) {
    column.push_back(Spacer());
    column.push_back(HStack({
        Spacer(),
        VStack({.alignment = ui::HorizontalAlignment::center, .spacing = 4}, {
            ui::Image::systemName(symbol).font(Font::system(18)).foregroundColor(symbolColor),
            text,
        }),
        Spacer(),
    }));
    column.push_back(Spacer());
}

View rowsBlock(const WidgetData& data) {
    const RowBudget budget = rowBudget(data.events.size(), data.tasks.size());
    std::vector<View> rows;
    // The indices stay in range because rowBudget caps eventRows at events.size() and taskRows at
    // tasks.size(). Rows are taken from the front, in stored order.
    for (std::size_t i = 0; i < budget.eventRows; ++i) rows.push_back(CompactEventRow{data.events[i]});
    for (std::size_t i = 0; i < budget.taskRows; ++i) rows.push_back(CompactTaskRow{data.tasks[i]});
    return VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = 2}, std::move(rows));
}

View rightColumn(const WidgetData& data, const WidgetColors& palette) {
    const Font messageFont = Font::system(10);
    std::vector<View> column;
    // Whether there is a pet is judged by petName alone. With an empty name, neither the header
    // nor any row is drawn, even when events or tasks exist.
    if (data.petName.empty()) {
        appendCentredMessage(column, "pawprint.fill", palette.secondaryText(),
                             Text("Add a pet to get started").font(messageFont).foregroundColor(palette.secondaryText()));
    } else {
        column.push_back(DailyScheduleHeader{static_cast<std::int64_t>(data.events.size()),
                                             static_cast<std::int64_t>(data.tasks.size()), data.locale});
        if (data.events.empty() && data.tasks.empty()) {
            appendCentredMessage(column, "checkmark.circle.fill", WidgetColors::successColor(),
                                 Text::verbatim(noEventsTodayText(data.locale))
                                     .font(messageFont)
                                     .foregroundColor(palette.secondaryText()));
        } else {
            column.push_back(rowsBlock(data));
            // The spacer pushes the warning to the bottom of the column. TomorrowWarningView
            // itself draws nothing unless one of tomorrow's events has type "VACCINE", so a
            // non-empty list can still leave the line blank.
            column.push_back(Spacer());
            if (!data.tomorrowEvents.empty())
                column.push_back(TomorrowWarningView{data.tomorrowEvents, data.locale});
        }
    }
    return VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = 4}, std::move(column))
        .padding(ui::Edges::leading, 12);
}

}  // namespace

View MediumWidgetView::body(const ui::Environment& environment) const {
    const WidgetColors palette{environment.colorScheme};
    // A rectangle 0.5 wide in the border colour, inset by 4 at the top and bottom.
    View divider = ui::Rectangle().fill(palette.borderColor()).frame(0.5, std::nullopt).padding(ui::Edges::vertical, 4);
    View content = HStack({.alignment = ui::VerticalAlignment::center, .spacing = 0}, {
        leftColumn(data, palette),
        divider,
        rightColumn(data, palette),
    });
    return WidgetFrame{content, environment.colorScheme};
}

}  // namespace corvalo

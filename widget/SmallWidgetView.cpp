/*
 * Builds the small widget: a header row with a 40-point avatar, the pet's name and a type-and-age
 * line, then a spacer, the NextUpBlock and a right-aligned badge counting today's items, all
 * inside WidgetFrame. It also defines displayedPetType, which the medium widget's left column uses
 * as well. The helpers return an empty View instead of text when their data is missing.
 */
#include "widget/SmallWidgetView.h"

#include "foundation/Text.h"
#include "widget/NextUpBlock.h"
#include "widget/PetAvatarView.h"
#include "widget/WidgetColors.h"
#include "widget/WidgetFrame.h"

namespace corvalo {

using ui::Font;
using ui::HStack;
using ui::Spacer;
using ui::Text;
using ui::VStack;
using ui::View;

std::string displayedPetType(const std::string& petType) {
    // Lower-casing before capitalizing makes the result independent of the input's case, so "DOG"
    // and "dog" end up the same.
    return foundation::capitalized(foundation::lowercased(petType));
}

namespace {

View typeAndAgeLine(const WidgetData& data, const WidgetColors& palette) {
    // With no type there is no line at all, even when an age is known.
    if (data.petType.empty()) return View();
    const Font font = Font::system(10);
    const bool hasAge = !data.petAge.empty();
    return HStack({.alignment = ui::VerticalAlignment::center, .spacing = 4}, {
        Text::verbatim(displayedPetType(data.petType)).font(font).foregroundColor(palette.secondaryText()),
        hasAge ? View(Text("•").font(font).foregroundColor(palette.secondaryText())) : View(),
        hasAge ? View(Text::verbatim(data.petAge).font(font).foregroundColor(palette.secondaryText())) : View(),
    });
}

View itemBadgeRow(const WidgetData& data, const WidgetColors& palette) {
    // Events and tasks are summed as sizes. A count of 1 gets an empty suffix ("1 item today"),
    // while 3 gives "3 items today".
    const auto count = static_cast<std::int64_t>(data.events.size() + data.tasks.size());
    if (count == 0) return View();
    // The badge fill is the accent at 15% opacity in dark mode and 10% otherwise.
    const double tint = palette.colorScheme == ui::ColorScheme::dark ? 0.15 : 0.1;
    return HStack({.alignment = ui::VerticalAlignment::center}, {
        Spacer(),
        Text("%lld item%@ today", {count, count == 1 ? "" : "s"})
            .font(Font::system(9, Font::Weight::medium))
            .foregroundColor(palette.accent())
            .padding(ui::Edges::horizontal, 8)
            .padding(ui::Edges::vertical, 3)
            .background(ui::Capsule(ui::RoundedCornerStyle::continuous).fill(palette.accent().opacityFactor(tint))),
    });
}

}  // namespace

View SmallWidgetView::body(const ui::Environment& environment) const {
    const WidgetColors palette{environment.colorScheme};
    View header = HStack({.alignment = ui::VerticalAlignment::center, .spacing = 8}, {
        PetAvatarView{.imageUrl = data.petImage, .petType = data.petType, .size = 40},
        VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = 2}, {
            Text::verbatim(data.petName.empty() ? "No Pet" : data.petName)
                .font(Font::system(14, Font::Weight::bold))
                .foregroundColor(palette.primaryText())
                .lineLimit(1),
            typeAndAgeLine(data, palette),
        }),
        Spacer(),
    });
    // The spacer after the header pushes the next-up block and the badge to the bottom of the
    // frame.
    View content = VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = 6}, {
        header,
        Spacer(),
        NextUpBlock{data},
        itemBadgeRow(data, palette),
    });
    return WidgetFrame{content, environment.colorScheme};
}

}  // namespace corvalo

/*
 * Chooses and draws the block below the small widget's header. content() ranks the record in a
 * fixed order (events, then tasks, then the pet's name), and body() switches on the result. It
 * builds a card through card() for the first event or task, or a one-line state through
 * emptyState(). Event cards take their colour and symbol from TypeMaps by event type; task cards
 * use the fixed task colour and a people symbol.
 */
#include "widget/NextUpBlock.h"

#include "widget/TypeMaps.h"
#include "widget/WidgetColors.h"

namespace corvalo {

using ui::Font;
using ui::HStack;
using ui::Text;
using ui::View;

namespace {

struct Card {
    ui::Color iconColor;
    std::string symbol;
    double symbolSize;
    // title and secondLine are references into the record, so a Card must not outlive the
    // WidgetData it was built from. Here each Card lives only for one card() call.
    const std::string& title;
    const std::string& secondLine;
};

View card(const Card& c, const WidgetColors& palette) {
    const auto corners = ui::RoundedCornerStyle::continuous;
    // The icon is a 28-point disc of the icon colour at 15% opacity, with the symbol drawn on top
    // in full colour.
    View icon = ui::ZStack({
        ui::Circle().fill(c.iconColor.opacityFactor(0.15)).frame(28, 28),
        ui::Image::systemName(c.symbol).font(Font::system(c.symbolSize, Font::Weight::medium)).foregroundColor(c.iconColor),
    });
    View texts = ui::VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = 1}, {
        Text::verbatim(c.title)
            .font(Font::system(12, Font::Weight::medium))
            .foregroundColor(palette.primaryText())
            .lineLimit(1),
        c.secondLine.empty()
            ? View()
            : View(Text::verbatim(c.secondLine).font(Font::system(10)).foregroundColor(palette.secondaryText())),
    });
    // The trailing spacer holds the icon and texts at the leading edge. The card sits on a rounded
    // rectangle filled with backgroundBottom and outlined at 0.5 in the border colour.
    return HStack({.alignment = ui::VerticalAlignment::center, .spacing = 8}, {icon, texts, ui::Spacer()})
        .padding(8)
        .background(ui::RoundedRectangle(12, corners)
                        .fill(palette.backgroundBottom())
                        .overlay(ui::RoundedRectangle(12, corners).stroke(palette.borderColor(), 0.5)));
}

// The messages passed here are fixed English literals, unlike the medium widget, which takes its
// no-events text from LocalizedTexts by locale.
View emptyState(const char* symbol, ui::Color symbolColor, const char* key, const WidgetColors& palette) {
    return HStack({.alignment = ui::VerticalAlignment::center, .spacing = 6}, {
        ui::Image::systemName(symbol).font(Font::system(14)).foregroundColor(symbolColor),
        Text(key).font(Font::system(11)).foregroundColor(palette.secondaryText()),
    });
}

}  // namespace

NextUpBlock::Content NextUpBlock::content() const {
    if (!data.events.empty()) return Content::eventCard;
    if (!data.tasks.empty()) return Content::taskCard;
    // A record with no pet name but with events or tasks still gets a card, because those checks
    // come first.
    if (!data.petName.empty()) return Content::nothingScheduled;
    return Content::addAPet;
}

View NextUpBlock::body(const ui::Environment& environment) const {
    const WidgetColors palette{environment.colorScheme};
    switch (content()) {
        case Content::eventCard: {
            const WidgetEvent& event = data.events.front();
            // An event with an empty time gets a card with the title alone, since card() then
            // leaves the second line as an empty View.
            return card({eventTypeColor(event.type, environment.colorScheme), eventTypeSymbol(event.type), 12,
                         event.title, event.time},
                        palette);
        }
        case Content::taskCard: {
            const WidgetTask& task = data.tasks.front();
            return card({WidgetColors::taskColor(), "person.2.fill", 11, task.title, task.assigneeName}, palette);
        }
        case Content::nothingScheduled:
            return emptyState("checkmark.circle.fill", WidgetColors::successColor(), "No events today", palette);
        case Content::addAPet:
            return emptyState("pawprint.fill", palette.secondaryText(), "Add a pet to get started", palette);
    }
    // Reached only if content() returns a value outside its four enumerators.
    return View();
}

}  // namespace corvalo

/*
 * Tests NextUpBlock, the card that shows the first event in stored order, otherwise the first task
 * with its assignee, otherwise a no-events or an add-a-pet state. Each test builds records with
 * the shared builders, resolves the block through ViewTree and checks its texts, symbols, shapes,
 * fonts and colours, in both colour schemes wherever colour is checked. The state texts stay in
 * English whatever the record's locale.
 */
#include <gtest/gtest.h>

#include "../TemporaryFolder.h"
#include "Records.h"
#include "ViewTree.h"
#include "foundation/AppGroup.h"
#include "widget/NextUpBlock.h"
#include "widget/TypeMaps.h"

namespace corvalo {
namespace {

using namespace corvalo::testing;
using ui::ColorScheme;
using ui::Font;

TEST(NextUpBlock, ShowsTheFirstEventElseTheFirstTaskElseAState) {
    WidgetData backwards = pet();
    backwards.events = {event("Dinner", "FEEDING", "18:00"), event("Breakfast", "FEEDING", "07:00")};
    WidgetData completed = pet();
    completed.events = {event("Pill", "MEDICATION", "08:00")};
    completed.events[0].isCompleted = true;
    WidgetData filledButNameless = pet("", "cat", "2");
    filledButNameless.petBreed = "Siamese";
    WidgetData germanEmpty = pet();
    germanEmpty.locale = "de";

    struct Case {
        const char* name;
        WidgetData data;
        std::vector<std::string> texts;
        std::string symbol;
    };
    // A name of one space counts as a pet, while an empty name counts as none whatever else is
    // filled; a completed event is shown like any other.
    const std::vector<Case> cases = {
        {"events and tasks: the first event", withItems(pet(), 2, 2), {"Event 1", "09:30"}, "fork.knife"},
        {"events and no pet name: the event card", withItems(pet(""), 1, 0), {"Event 1", "09:30"}, "fork.knife"},
        {"no events: the first task, its assignee", withItems(pet(), 0, 2), {"Task 1", "Alex"}, "person.2.fill"},
        {"stored order, not time order", backwards, {"Dinner", "18:00"}, "fork.knife"},
        {"a completed event looks like any other", completed, {"Pill", "08:00"}, "pill.fill"},
        {"nothing, with a pet", pet(), {"No events today"}, "checkmark.circle.fill"},
        {"nothing, with a pet whose name is a blank", pet(" "), {"No events today"}, "checkmark.circle.fill"},
        {"nothing, in German: still the key", germanEmpty, {"No events today"}, "checkmark.circle.fill"},
        {"nothing and no pet", defaultWidgetData(), {"Add a pet to get started"}, "pawprint.fill"},
        {"no pet name, other pet fields filled", filledButNameless, {"Add a pet to get started"}, "pawprint.fill"},
    };
    // Each case expects exactly these texts and one symbol, so any extra line or icon fails.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ViewTree tree(NextUpBlock{c.data});
        EXPECT_EQ(tree.texts(), c.texts);
        EXPECT_EQ(tree.symbols(), std::vector<std::string>{c.symbol});
    }
}

TEST(NextUpBlock, TheSecondLineIsShownOnlyWhenItHasCharacters) {
    struct Case {
        const char* name;
        WidgetData data;
        std::vector<std::string> texts;
    };
    WidgetData noTime = pet(), blankTime = pet(), noAssignee = pet();
    noTime.events = {event("Walk", "EXERCISE", "")};
    blankTime.events = {event("Walk", "EXERCISE", " ")};
    noAssignee.tasks = {task("Brush", "", "08:00")};
    // Only an empty second line is hidden: a time of one space is still shown, and a task without
    // an assignee shows no second line even when it has a due time.
    for (const Case& c : {Case{"an empty time", noTime, {"Walk"}}, Case{"a blank time", blankTime, {"Walk", " "}},
                          Case{"no assignee: the due time is never shown", noAssignee, {"Brush"}}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ViewTree(NextUpBlock{c.data}).texts(), c.texts);
    }
}

TEST(NextUpBlock, CardsTakeTheirColoursFromTheTypeAndTheScheme) {
    WidgetData vaccine = pet(), vaccination = pet(), lowerCase = pet();
    vaccine.events = {event("Shot", "VACCINE")};
    vaccination.events = {event("Shot", "VACCINATION")};
    lowerCase.events = {event("Shot", "feeding")};
    for (ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        SCOPED_TRACE(ui::toString(scheme));
        const WidgetColors palette{scheme};
        struct Case {
            const char* name;
            WidgetData data;
            ui::Color icon;
            std::string symbol;
            double symbolSize;
        };
        // VACCINATION takes VACCINE's colour and symbol, and type matching is case-sensitive, so
        // "feeding" gets the fallback colour and the calendar symbol.
        for (const Case& c : {Case{"VACCINE", vaccine, eventTypeColor("VACCINE", scheme), "syringe.fill", 12},
                              Case{"VACCINATION", vaccination, eventTypeColor("VACCINE", scheme), "syringe.fill", 12},
                              Case{"lower case: the fallback", lowerCase, eventTypeColor("", scheme), "calendar", 12},
                              Case{"a task", withItems(pet(), 0, 1), hex("8B5CF6"), "person.2.fill", 11}}) {
            SCOPED_TRACE(c.name);
            ViewTree tree(NextUpBlock{c.data}, environment(scheme));
            const auto& symbol = tree.symbol(c.symbol);
            EXPECT_EQ(symbol.color, c.icon);
            EXPECT_EQ(symbol.font, Font::system(c.symbolSize, Font::Weight::medium));
            auto shapes = tree.all<ui::resolved::ShapeFill>();
            // Exactly three fills; on a mismatch the tree's JSON shows what was drawn.
            ASSERT_EQ(shapes.size(), 3u) << tree.json();
            // The icon's disc (in the content), then the card's fill and its border (behind it).
            const auto corners = ui::Shape::roundedRectangle(12, ui::RoundedCornerStyle::continuous);
            EXPECT_EQ(shapes[0]->shape, ui::Shape::circle());
            // The disc is the icon colour at 15% opacity.
            EXPECT_EQ(shapes[0]->color, c.icon.opacityFactor(0.15));
            EXPECT_EQ(shapes[1]->shape, corners);
            EXPECT_EQ(shapes[1]->color, palette.backgroundBottom());
            // The card's fill has no stroke; the border is a 0.5 stroke in the border colour over
            // the same rounded corners.
            EXPECT_EQ(shapes[1]->strokeWidth, std::nullopt);
            EXPECT_EQ(shapes[2]->shape, corners);
            EXPECT_EQ(shapes[2]->color, palette.borderColor());
            EXPECT_EQ(shapes[2]->strokeWidth, 0.5);
            const auto texts = tree.all<ui::resolved::Text>();
            // texts[0] is the title, held to one line; texts[1] is the time or the assignee, with
            // no limit.
            EXPECT_EQ(texts[0]->font, Font::system(12, Font::Weight::medium));
            EXPECT_EQ(texts[0]->color, palette.primaryText());
            EXPECT_EQ(texts[0]->lineLimit, 1);
            EXPECT_EQ(texts[1]->font, Font::system(10));
            EXPECT_EQ(texts[1]->color, palette.secondaryText());
            EXPECT_EQ(texts[1]->lineLimit, std::nullopt);
        }
    }
}

TEST(NextUpBlock, TheStatesColours) {
    for (ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        SCOPED_TRACE(ui::toString(scheme));
        const WidgetColors palette{scheme};
        ViewTree nothing(NextUpBlock{pet()}, environment(scheme));
        // The checkmark keeps one colour in both schemes, while the paw and both state texts
        // follow the palette's secondary text.
        EXPECT_EQ(nothing.symbol("checkmark.circle.fill").color, hex("10B981"));
        EXPECT_EQ(nothing.symbol("checkmark.circle.fill").font, Font::system(14));
        EXPECT_EQ(nothing.text("No events today").color, palette.secondaryText());
        EXPECT_EQ(nothing.text("No events today").font, Font::system(11));
        ViewTree noPet(NextUpBlock{defaultWidgetData()}, environment(scheme));
        EXPECT_EQ(noPet.symbol("pawprint.fill").color, palette.secondaryText());
        EXPECT_EQ(noPet.text("Add a pet to get started").color, palette.secondaryText());
    }
}

}  // namespace
}  // namespace corvalo

/*
 * Tests the daily schedule header, the compact event and task rows, and the tomorrow warning. It
 * reads their resolved trees through ViewTree: the texts and symbols in order, their fonts,
 * colours and line limits, and the count of spacers, fills and fixed-size nodes. PinnedDay fixes
 * today, so the English date reads "5 Mar". One test also lays a row out at a medium widget's
 * column width to see which text gives way.
 */
#include <gtest/gtest.h>

#include "Records.h"
#include "PinnedDay.h"
#include "ViewTree.h"
#include "ui/Layout.h"
#include "widget/CompactRows.h"
#include "widget/DailyScheduleHeader.h"
#include "widget/LocalizedTexts.h"
#include "widget/TomorrowWarningView.h"
#include "widget/TypeMaps.h"

namespace corvalo {
namespace {

using namespace corvalo::testing;
using ui::ColorScheme;
using ui::Font;

// The header's first two values are counts that are added into the shown number. When the total is
// zero, both the separator and the number disappear.
TEST(DailyScheduleHeader, SymbolTitleDateAndTheNumberOfItems) {
    PinnedDay day;
    struct Case {
        const char* name;
        DailyScheduleHeader header;
        std::vector<std::string> texts;
    };
    const std::vector<Case> cases = {
        {"nothing scheduled: no separator, no number", {0, 0, "en"}, {"Today's Schedule", "5 Mar"}},
        {"one event: the number alone, no word", {1, 0, "en"}, {"Today's Schedule", "5 Mar", "·", "1"}},
        {"every item counts", {3, 5, "en"}, {"Today's Schedule", "5 Mar", "·", "8"}},
        {"German title and date; separator and number unchanged", {1, 1, "de"},
         {"Tagesplan", formattedToday("de"), "·", "2"}},
        {"an unknown language: English title, the locale's date", {0, 1, "pt-BR"},
         {"Today's Schedule", formattedToday("pt-BR"), "·", "1"}},
        {"counts that would overflow", {INT64_MAX, 1, "en"}, {"Today's Schedule", "5 Mar", "·", "9223372036854775807"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ViewTree tree(c.header);
        EXPECT_EQ(tree.texts(), c.texts);
        EXPECT_EQ(tree.symbols(), std::vector<std::string>{"calendar"});
    }
}

// Only the calendar symbol and the number take the accent colour. The title is semibold 10 in the
// primary text colour, while the date and separator are 9 in the secondary colour.
TEST(DailyScheduleHeader, FontsAndColoursFollowTheScheme) {
    PinnedDay day;
    for (ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        SCOPED_TRACE(ui::toString(scheme));
        const WidgetColors palette{scheme};
        ViewTree tree(DailyScheduleHeader{2, 0, "en"}, environment(scheme));
        EXPECT_EQ(tree.symbol("calendar").color, palette.accent());
        EXPECT_EQ(tree.symbol("calendar").font, Font::system(10, Font::Weight::semibold));
        EXPECT_EQ(tree.text("Today's Schedule").font, Font::system(10, Font::Weight::semibold));
        EXPECT_EQ(tree.text("Today's Schedule").color, palette.primaryText());
        // No line limit, so a long title is allowed to wrap.
        EXPECT_EQ(tree.text("Today's Schedule").lineLimit, std::nullopt);
        EXPECT_EQ(tree.text("5 Mar").font, Font::system(9, Font::Weight::medium));
        EXPECT_EQ(tree.text("5 Mar").color, palette.secondaryText());
        EXPECT_EQ(tree.text("·").font, Font::system(9));
        EXPECT_EQ(tree.text("·").color, palette.secondaryText());
        EXPECT_EQ(tree.text("2").font, Font::system(9, Font::Weight::bold));
        EXPECT_EQ(tree.text("2").color, palette.accent());
    }
}

// The spacer exists only when there is trailing text, and it keeps at least 4 points between title
// and trailing text. A blank time still counts as present; only an empty one drops it.
TEST(CompactRows, DotTitleAndTrailingText) {
    WidgetTask alex = task("Refill the bowl", "Alex", "08:00");
    struct Case {
        const char* name;
        ui::View row;
        std::vector<std::string> texts;
        bool spacer;
    };
    const std::vector<Case> cases = {
        {"an event with a time", CompactEventRow{event("Walk", "EXERCISE", "09:30")}, {"Walk", "09:30"}, true},
        {"an event without a time", CompactEventRow{event("Walk", "EXERCISE", "")}, {"Walk"}, false},
        {"an event whose time is a blank", CompactEventRow{event("Walk", "EXERCISE", " ")}, {"Walk", " "}, true},
        {"a task shows its assignee, never its due time", CompactTaskRow{alex}, {"Refill the bowl", "Alex"}, true},
        {"a task without an assignee", CompactTaskRow{task("Brush", "", "08:00")}, {"Brush"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ViewTree tree(c.row);
        EXPECT_EQ(tree.texts(), c.texts);
        auto spacers = tree.all<ui::resolved::Spacer>();
        // ASSERT before indexing, so a missing spacer stops the case instead of reading past the
        // end.
        ASSERT_EQ(spacers.size(), c.spacer ? 1u : 0u);
        if (c.spacer) {
            EXPECT_EQ(spacers[0]->minLength, 4);
        }
    }
}

// The title has layout priority 1 and a single line, while the dot and trailing text are fixed
// size. At 200×20 the time keeps its width and ends at x = 200, and the title is cut with an
// ellipsis.
TEST(CompactRows, TheTitleYieldsToTheTrailingText) {
    ViewTree tree(CompactEventRow{event("A title far too long for the row of the medium widget", "FEEDING", "09:30")});
    const auto titles = tree.nodes([](const ui::ResolvedView& n) {
        auto* t = std::get_if<ui::resolved::Text>(&n.kind);
        return t && t->string.starts_with("A title");
    });
    ASSERT_EQ(titles.size(), 1u);
    EXPECT_EQ(titles[0]->layoutPriority, 1);
    EXPECT_EQ(std::get<ui::resolved::Text>(titles[0]->kind).lineLimit, 1);
    const auto fixed = tree.all<ui::resolved::FixedSize>();
    ASSERT_EQ(fixed.size(), 2u) << "the dot and the trailing text";

    // Laid out in a medium widget's column, the time keeps its width and the title is shortened.
    auto laidOut = ui::layout(tree.root, {200, 20});
    std::vector<const ui::LayoutNode*> texts;
    // A depth-first walk, parent before children, so the title's text node is found before the
    // time's.
    std::function<void(const ui::LayoutNode&)> walk = [&](const ui::LayoutNode& n) {
        if (std::holds_alternative<ui::resolved::Text>(n.kind)) texts.push_back(&n);
        for (const auto& c : n.children) walk(c);
    };
    walk(laidOut);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0]->lines.size(), 1u);
    EXPECT_TRUE(texts[0]->lines[0].text.ends_with("…")) << ui::toJSON(laidOut).dump(1);
    EXPECT_EQ(texts[1]->lines.at(0).text, "09:30");
    EXPECT_NEAR(texts[1]->frame.maxX(), 200, 0.01);
}

// An event's dot comes from eventTypeColor and ignores completion. "VACCINE" shares the colour of
// "VACCINATION", and an unmatched lower-case type falls back to a grey that differs per scheme. A
// task's dot is the same violet in both schemes.
TEST(CompactRows, ColoursFollowTheSchemeButATasksDot) {
    for (ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        SCOPED_TRACE(ui::toString(scheme));
        const WidgetColors palette{scheme};
        struct Case {
            const char* name;
            ui::View row;
            ui::Color dot;
        };
        WidgetEvent completed = event("Pill", "MEDICATION", "08:00");
        completed.isCompleted = true;
        for (const Case& c : {Case{"MEDICATION", CompactEventRow{event("Pill", "MEDICATION", "08:00")},
                                   eventTypeColor("MEDICATION", scheme)},
                              Case{"completed: the same", CompactEventRow{completed}, eventTypeColor("MEDICATION", scheme)},
                              Case{"VACCINE", CompactEventRow{event("Shot", "VACCINE", "08:00")},
                                   eventTypeColor("VACCINATION", scheme)},
                              Case{"lower case: the fallback", CompactEventRow{event("Food", "feeding", "08:00")},
                                   scheme == ColorScheme::dark ? hex("9CA3AF") : hex("6B7280")},
                              Case{"a task", CompactTaskRow{task("Brush", "Alex")}, hex("8B5CF6")}}) {
            SCOPED_TRACE(c.name);
            ViewTree tree(c.row, environment(scheme));
            auto dots = tree.all<ui::resolved::ShapeFill>();
            ASSERT_EQ(dots.size(), 1u);
            EXPECT_EQ(dots[0]->shape, ui::Shape::circle());
            EXPECT_EQ(dots[0]->color, c.dot);
            auto texts = tree.all<ui::resolved::Text>();
            ASSERT_EQ(texts.size(), 2u);
            // The title is 9 in the primary colour and the trailing text is 8 in the secondary
            // colour.
            EXPECT_EQ(texts[0]->font, Font::system(9));
            EXPECT_EQ(texts[0]->color, palette.primaryText());
            EXPECT_EQ(texts[1]->font, Font::system(8));
            EXPECT_EQ(texts[1]->color, palette.secondaryText());
        }
    }
}

// Only the first event whose type equals "VACCINE" exactly is named. Case and surrounding spaces
// matter. With no match the root is an Empty node, so the warning takes no room. An empty title
// still yields the "Tomorrow: " prefix, and an unknown language falls back to English.
TEST(TomorrowWarning, NamesTheFirstEventOfTypeExactlyVaccine) {
    struct Case {
        const char* name;
        std::vector<WidgetEvent> events;
        std::string locale;
        std::optional<std::string> line;
    };
    const std::vector<Case> cases = {
        {"after a VACCINATION", {event("Check", "VACCINATION"), event("Rabies", "VACCINE")}, "en", "Tomorrow: Rabies"},
        {"only the first of two", {event("Rabies", "VACCINE"), event("Lepto", "VACCINE")}, "en", "Tomorrow: Rabies"},
        {"no exact match", {event("A", "VACCINATION"), event("B", "MEDICATION"), event("C", "vaccine"),
                            event("D", " VACCINE"), event("E", "VACCINE ")}, "en", std::nullopt},
        {"no events", {}, "en", std::nullopt},
        {"an empty title", {event("", "VACCINE")}, "en", "Tomorrow: "},
        {"German", {event("Tollwut", "VACCINE")}, "de", "Morgen: Tollwut"},
        {"Arabic", {event("داء الكلب", "VACCINE")}, "ar", "غداً: داء الكلب"},
        {"an unknown language", {event("Rabies", "VACCINE")}, "nb", "Tomorrow: Rabies"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ViewTree tree(TomorrowWarningView{c.events, c.locale});
        if (!c.line) {
            EXPECT_TRUE(std::holds_alternative<ui::resolved::Empty>(tree.root.kind)) << "takes no space";
            continue;
        }
        EXPECT_EQ(tree.texts(), std::vector<std::string>{*c.line});
        EXPECT_EQ(tree.symbols(), std::vector<std::string>{"exclamationmark.triangle.fill"});
    }
}

// The amber is fixed, the same in both schemes, and the text has no line limit, so a long title
// wraps instead of being cut.
TEST(TomorrowWarning, TheWarningColourInBothSchemes) {
    for (ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        SCOPED_TRACE(ui::toString(scheme));
        ViewTree tree(TomorrowWarningView{{event("A booster whose title is long enough to wrap onto a second line", "VACCINE")}, "en"},
                      environment(scheme));
        const auto& symbol = tree.symbol("exclamationmark.triangle.fill");
        EXPECT_EQ(symbol.color, hex("F59E0B"));
        EXPECT_EQ(symbol.font, Font::system(10));
        const auto& text = tree.text("Tomorrow: A booster whose title is long enough to wrap onto a second line");
        EXPECT_EQ(text.color, hex("F59E0B"));
        EXPECT_EQ(text.font, Font::system(9));
        EXPECT_EQ(text.lineLimit, std::nullopt);
    }
}

}  // namespace
}  // namespace corvalo

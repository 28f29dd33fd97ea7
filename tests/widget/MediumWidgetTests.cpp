/*
 * Tests the medium widget. rowBudget splits at most four rows between events and tasks.
 * MediumWidgetView draws a left column (name, breed or type, age, divider) and a right column
 * (header, rows, tomorrow's warning or a centred message). Records come from the shared test
 * builders, and ViewTree resolves the view in a chosen colour scheme so tests can count components
 * and read texts, symbols, fonts, colours and line limits. The fixture points the app group
 * containers at a fresh temporary folder for each test.
 */
#include <gtest/gtest.h>

#include "../TemporaryFolder.h"
#include "Records.h"
#include "ViewTree.h"
#include "foundation/AppGroup.h"
#include "widget/MediumWidgetView.h"

namespace corvalo {

// Lets gtest print a RowBudget in failure messages as its two counts.
void PrintTo(const RowBudget& b, std::ostream* os) { *os << "{" << b.eventRows << " events, " << b.taskRows << " tasks}"; }

namespace {

using namespace corvalo::testing;
using ui::ColorScheme;
using ui::Font;

TEST(RowBudget, AtMostFourRowsEventsFirstWithRoomForThreeTasks) {
    struct Case {
        std::size_t events, tasks;
        RowBudget rows;
    };
    // The cases fix the rule: task rows are the tasks capped at 3, or at 4 when there are no
    // events, and event rows fill what is left of four; for example, 5 events and 2 tasks give 2
    // and 2, and 9 and 9 give 1 and 3.
    const std::vector<Case> cases = {
        {0, 0, {0, 0}}, {1, 0, {1, 0}},  {4, 0, {4, 0}}, {5, 0, {4, 0}}, {0, 1, {0, 1}}, {2, 1, {2, 1}},
        {5, 1, {3, 1}}, {0, 2, {0, 2}},  {1, 2, {1, 2}}, {5, 2, {2, 2}}, {0, 3, {0, 3}}, {0, 6, {0, 4}},
        {1, 3, {1, 3}}, {5, 3, {1, 3}},  {9, 9, {1, 3}}, {0, 4, {0, 4}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rowBudget(c.events, c.tasks), c.rows) << c.events << " events, " << c.tasks << " tasks";
}

class MediumWidget : public ::testing::Test {
protected:
    // The light scheme unless another is given, always in the systemMedium family.
    ViewTree draw(const WidgetData& data, ColorScheme scheme = ColorScheme::light) {
        return ViewTree(MediumWidgetView{data}, environment(scheme, ui::WidgetFamily::systemMedium));
    }
    TemporaryFolder folder;
    foundation::AppGroupContainersOverride containers{folder.path};
};

TEST_F(MediumWidget, TheRightColumnByRecord) {
    // An empty name counts as no pet, even with today's items and tomorrow's events.
    WidgetData noPetButItems = withItems(pet(""), 2, 1);
    noPetButItems.tomorrowEvents = {event("Rabies", "VACCINE")};
    WidgetData nothingButTomorrow = pet();
    nothingButTomorrow.tomorrowEvents = {event("Rabies", "VACCINE")};
    WidgetData rowsAndTomorrow = withItems(pet(), 5, 3);
    rowsAndTomorrow.tomorrowEvents = {event("Rabies", "VACCINE")};

    struct Case {
        const char* name;
        WidgetData data;
        bool header;
        std::size_t eventRows, taskRows;
        std::optional<std::string> message;
        bool warning;
    };
    // In "rows, then the warning", 5 events and 3 tasks give 1 and 3 rows, and the warning appears
    // only because tomorrowEvents is not empty.
    const std::vector<Case> cases = {
        {"no pet: only the add-a-pet message", noPetButItems, false, 0, 0, "Add a pet to get started", false},
        {"nothing today: header and the record's empty text, no warning", nothingButTomorrow, true, 0, 0,
         "No events today", false},
        {"rows, then the warning", rowsAndTomorrow, true, 1, 3, std::nullopt, true},
        {"rows without tomorrow's events: no warning view", withItems(pet(), 5, 0), true, 4, 0, std::nullopt, false},
        {"one event and two tasks", withItems(pet(), 1, 2), true, 1, 2, std::nullopt, false},
        {"six tasks", withItems(pet(), 0, 6), true, 0, 4, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ViewTree tree = draw(c.data);
        EXPECT_EQ(tree.count("DailyScheduleHeader"), c.header ? 1u : 0u);
        EXPECT_EQ(tree.count("CompactEventRow"), c.eventRows);
        EXPECT_EQ(tree.count("CompactTaskRow"), c.taskRows);
        EXPECT_EQ(tree.count("TomorrowWarningView"), c.warning ? 1u : 0u);
        if (c.message) {
            // The tree's JSON is printed on failure to show what was drawn.
            EXPECT_TRUE(tree.hasText(*c.message)) << tree.json();
        }
    }
}

TEST_F(MediumWidget, RowsComeInStoredOrderEventsFirst) {
    WidgetData data = pet();
    data.events = {event("Dinner", "FEEDING", "18:00"), event("Breakfast", "FEEDING", "07:00"),
                   event("Dinner", "FEEDING", "18:00")};
    data.events[2].id = data.events[0].id;  // two rows of one id are both drawn
    data.tasks = {task("Brush"), task("Walk")};
    ViewTree tree = draw(data);
    std::vector<std::string> titles;
    // Each row's first text is its title.
    for (const auto& row : tree.components("CompactEventRow")) titles.push_back(row.texts().front());
    for (const auto& row : tree.components("CompactTaskRow")) titles.push_back(row.texts().front());
    // rowBudget(3, 2) gives two events and two tasks, so the rows are the first two events in
    // stored order, then both tasks.
    EXPECT_EQ(titles, (std::vector<std::string>{"Dinner", "Breakfast", "Brush", "Walk"}));
}

TEST_F(MediumWidget, TheLeftColumn) {
    // Takes the record by value and returns the changed copy.
    auto withBreed = [](WidgetData d, std::string breed) {
        d.petBreed = std::move(breed);
        return d;
    };
    struct Case {
        const char* name;
        WidgetData data;
        std::vector<std::string> texts;  // the left column's, first in the tree
    };
    // The breed wins over the type, the type is title-cased word by word ("guinea PIG" shows as
    // "Guinea Pig"), and an empty name shows as "No Pet".
    const std::vector<Case> cases = {
        {"the breed before the type", withBreed(pet("Biscuit", "DOG", "3 years"), "Beagle"), {"Biscuit", "Beagle", "3 years"}},
        {"no breed: the type", pet("Biscuit", "DOG", "3 years"), {"Biscuit", "Dog", "3 years"}},
        {"neither: no second line", pet("Biscuit", "", "3 years"), {"Biscuit", "3 years"}},
        {"no age", pet("Biscuit", "guinea PIG", ""), {"Biscuit", "Guinea Pig"}},
        {"no pet name, the rest still shown", withBreed(pet("", "cat", "1"), "Siamese"), {"No Pet", "Siamese", "1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto texts = draw(c.data).texts();
        ASSERT_GE(texts.size(), c.texts.size());
        // Only the leading texts are compared: the left column's come first in the tree, and the
        // right column's texts after them are cut off by the resize.
        texts.resize(c.texts.size());
        EXPECT_EQ(texts, c.texts);
    }
}

TEST_F(MediumWidget, TheLeftColumnsFontsLimitsAndColours) {
    for (ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        SCOPED_TRACE(ui::toString(scheme));
        const WidgetColors palette{scheme};
        WidgetData data = pet("Biscuit", "DOG", "3 years");
        data.petBreed = "Cavalier King Charles Spaniel";
        ViewTree tree = draw(data, scheme);
        EXPECT_EQ(tree.text("Biscuit").font, Font::system(12, Font::Weight::bold));
        EXPECT_EQ(tree.text("Biscuit").color, palette.primaryText());
        EXPECT_EQ(tree.text("Biscuit").lineLimit, 1);
        // The name and the breed are held to one line; the age, and a type shown without a breed,
        // have no limit.
        EXPECT_EQ(tree.text("Cavalier King Charles Spaniel").lineLimit, 1);
        EXPECT_EQ(tree.text("Cavalier King Charles Spaniel").font, Font::system(9));
        EXPECT_EQ(tree.text("3 years").color, palette.secondaryText());
        EXPECT_EQ(tree.text("3 years").lineLimit, std::nullopt);
        ViewTree typeOnly = draw(pet("Biscuit", "very long type of animal", ""), scheme);
        EXPECT_EQ(typeOnly.text("Very Long Type Of Animal").lineLimit, std::nullopt) << "the type may wrap";
        // The divider: the only rectangle.
        const auto dividers = tree.nodes([](const ui::ResolvedView& n) {
            auto* s = std::get_if<ui::resolved::ShapeFill>(&n.kind);
            return s && s->shape == ui::Shape::rectangle();
        });
        ASSERT_EQ(dividers.size(), 1u);
        // The divider takes the palette's border colour in both schemes.
        EXPECT_EQ(std::get<ui::resolved::ShapeFill>(dividers[0]->kind).color, palette.borderColor());
    }
}

TEST_F(MediumWidget, TheCentredMessages) {
    for (ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        SCOPED_TRACE(ui::toString(scheme));
        const WidgetColors palette{scheme};
        // The default record has no pet, so the paw message shows; the Turkish record has a pet
        // and no items, so the locale's empty text shows.
        ViewTree noPet = draw(defaultWidgetData(), scheme);
        EXPECT_EQ(noPet.symbol("pawprint.fill").color, palette.secondaryText());
        EXPECT_EQ(noPet.symbol("pawprint.fill").font, Font::system(18));
        EXPECT_EQ(noPet.text("Add a pet to get started").font, Font::system(10));
        WidgetData turkish = pet();
        turkish.locale = "tr-TR";
        ViewTree empty = draw(turkish, scheme);
        // The checkmark's colour is fixed and the same in both schemes, unlike the message text.
        EXPECT_EQ(empty.symbol("checkmark.circle.fill").color, hex("10B981"));
        EXPECT_EQ(empty.text("Bugün etkinlik yok").color, palette.secondaryText());
        EXPECT_EQ(empty.text("Bugün etkinlik yok").lineLimit, std::nullopt);
    }
}

TEST_F(MediumWidget, TheHeaderCountsEveryItemNotOnlyTheRows) {
    struct Case {
        int events, tasks;
        std::optional<std::string> number;
    };
    // The number is events plus tasks, not the rows drawn: 5 events and 3 tasks draw 1 and 3 rows
    // but show 8, and with no items there is neither a dot nor a number.
    for (const Case& c : {Case{0, 0, std::nullopt}, Case{1, 0, "1"}, Case{3, 5, "8"}, Case{5, 3, "8"}}) {
        SCOPED_TRACE(std::to_string(c.events) + " events, " + std::to_string(c.tasks) + " tasks");
        ViewTree tree = draw(withItems(pet(), c.events, c.tasks));
        auto headers = tree.components("DailyScheduleHeader");
        ASSERT_EQ(headers.size(), 1u);
        auto texts = headers[0].texts();
        // texts[1] is the date, which is not checked here; the "·" sits between the date and the
        // count.
        ASSERT_EQ(texts.front(), "Today's Schedule");
        if (c.number) {
            ASSERT_EQ(texts.size(), 4u);
            EXPECT_EQ(texts[2], "·");
            EXPECT_EQ(texts[3], *c.number);
        } else {
            EXPECT_EQ(texts.size(), 2u) << "title and date only";
        }
    }
}

}  // namespace
}  // namespace corvalo

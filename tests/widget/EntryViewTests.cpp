/*
 * Checks that the widget's entry view only dispatches. For each family it picks the small or
 * medium layout and draws exactly what that layout draws for the entry's record, whatever the
 * entry's date. drawn() resolves a view in a light-scheme environment of the given family, turns
 * the tree into JSON and strips the component names at every level, so trees built through
 * different components compare equal when their drawing matches. The fixture points the app-group
 * containers at a temporary folder and holds a PinnedDay, with one fixed entry built from
 * fullRecord.
 */
#include <gtest/gtest.h>

#include "../TemporaryFolder.h"
#include "PinnedDay.h"
#include "Records.h"
#include "ViewTree.h"
#include "foundation/AppGroup.h"
#include "widget/CorvaloWidget.h"
#include "widget/CorvaloWidgetEntryView.h"
#include "widget/MediumWidgetView.h"
#include "widget/SmallWidgetView.h"

namespace corvalo {
namespace {

using namespace corvalo::testing;
using namespace std::chrono_literals;
using ui::WidgetFamily;

class EntryView : public ::testing::Test {
protected:
    // The tree as drawn, without the names of the components that made it.
    static nlohmann::json drawn(const ui::View& view, WidgetFamily family) {
        nlohmann::json tree = ui::toJSON(ui::resolve(view, environment(ui::ColorScheme::light, family)));
        // Held in a std::function so the lambda can call itself for each child.
        std::function<void(nlohmann::json&)> strip = [&](nlohmann::json& node) {
            // The entry view adds its own components above the layout, so they are removed and
            // only the drawing is compared.
            node.erase("components");
            if (node.contains("children"))
                for (auto& child : node["children"]) strip(child);
        };
        strip(tree);
        return tree;
    }

    TemporaryFolder folder;
    foundation::AppGroupContainersOverride containers{folder.path};
    PinnedDay day;
    // One fixed date and the full record, shared by every case so that only the family varies.
    const CorvaloWidgetEntry entry{foundation::Date(1'800'000'000'000ms), fullRecord()};
};

TEST_F(EntryView, ChoosesTheLayoutByTheFamilyOfTheEnvironment) {
    struct Case {
        WidgetFamily family;
        const char* layout;
    };
    // Medium is the only family given MediumWidgetView. Small, large, extra large and inline
    // accessory all get the small layout.
    for (const Case& c : {Case{WidgetFamily::systemSmall, "SmallWidgetView"}, Case{WidgetFamily::systemMedium, "MediumWidgetView"},
                          Case{WidgetFamily::systemLarge, "SmallWidgetView"}, Case{WidgetFamily::systemExtraLarge, "SmallWidgetView"},
                          Case{WidgetFamily::accessoryInline, "SmallWidgetView"}}) {
        SCOPED_TRACE(ui::toString(c.family));
        ViewTree tree(CorvaloWidgetEntryView{entry}, environment(ui::ColorScheme::light, c.family));
        // The component path runs from the entry view, through the chosen layout, to WidgetFrame.
        EXPECT_EQ(tree.root.components, (std::vector<std::string>{"CorvaloWidgetEntryView", c.layout, "WidgetFrame"}));
        const ui::View layout = c.family == WidgetFamily::systemMedium ? ui::View(MediumWidgetView{entry.data})
                                                                       : ui::View(SmallWidgetView{entry.data});
        // The expected tree is the layout drawn straight from entry.data, so any change the entry
        // view made to the record would show as a difference.
        EXPECT_EQ(drawn(CorvaloWidgetEntryView{entry}, c.family), drawn(layout, c.family)) << "the record unchanged";
    }
}

TEST_F(EntryView, TheEntrysDateChangesNothing) {
    CorvaloWidgetEntry later = entry;
    // A day later: an identical drawing shows that the view reads only entry.data.
    later.date += 24h;
    for (WidgetFamily family : {WidgetFamily::systemSmall, WidgetFamily::systemMedium})
        EXPECT_EQ(drawn(CorvaloWidgetEntryView{entry}, family), drawn(CorvaloWidgetEntryView{later}, family));
}

TEST_F(EntryView, IsTheContentOfTheRegisteredWidget) {
    const auto widget = CorvaloWidget().body();
    // content() has to turn the erased entry back into a CorvaloWidgetEntry to draw anything.
    const ui::View content = widget.content(widgetkit::AnyTimelineEntry(entry));
    for (WidgetFamily family : {WidgetFamily::systemSmall, WidgetFamily::systemMedium}) {
        // The component check uses a dark scheme, while drawn() compares in light.
        ViewTree tree(content, environment(ui::ColorScheme::dark, family));
        EXPECT_EQ(tree.root.components.front(), "CorvaloWidgetEntryView");
        EXPECT_EQ(drawn(content, family), drawn(CorvaloWidgetEntryView{entry}, family));
    }
}

}  // namespace
}  // namespace corvalo

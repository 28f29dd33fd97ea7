/*
 * Checks that a typed timeline provider wrapped in a static configuration can be reached through
 * type-erased entries. The configuration forwards placeholder, snapshot and timeline requests to
 * the provider and wraps each entry, so callers read its date, its JSON and, through as<T>, the
 * typed value. Content is drawn only for an entry of the provider's own type, and only when a
 * content function was given. A bundle's main registers its widgets in order in a process-wide
 * registry that tests read back and clear.
 */
#include <gtest/gtest.h>

#include <vector>

#include "widgetkit/WidgetBundle.h"

namespace {

using namespace std::chrono_literals;
using foundation::Date;

struct CountEntry {
    Date date;
    int count = 0;
};
// Gives CountEntry a JSON form holding only the count. PlainEntry has none, and in the second test
// its json() comes out as the date alone.
void to_json(nlohmann::ordered_json& json, const CountEntry& entry) { json = {{"count", entry.count}}; }

struct PlainEntry {
    Date date;
};

// Counts its requests; a timeline holds two entries and asks again at the end.
class CountingProvider final : public widgetkit::TimelineProvider<CountEntry> {
public:
    CountEntry placeholder(const Context&) const override { return {Date(1s), 0}; }
    void getSnapshot(const Context& context, const std::function<void(CountEntry)>& completion) const override {
        // The preview flag picks the count, -1 for a preview and 1 otherwise, so a test can see
        // which context reached the provider.
        completion({Date(2s), context.isPreview ? -1 : 1});
    }
    void getTimeline(const Context&, const std::function<void(widgetkit::Timeline<CountEntry>)>& completion) const override {
        // Two entries, dated 3s and 4s with counts 2 and 3. The first test reads the second back
        // as date 4s and as the text "3".
        completion({{{Date(3s), 2}, {Date(4s), 3}}, widgetkit::TimelineReloadPolicy::atEnd()});
    }
};

struct CountingWidget {
    widgetkit::WidgetConfiguration body() const {
        return widgetkit::StaticConfiguration<CountingProvider>(
                   "Counting", CountingProvider(),
                   [](const CountEntry& entry) { return ui::Text::verbatim(std::to_string(entry.count)); })
            .configurationDisplayName("Count")
            .description("Counts.")
            .supportedFamilies({ui::WidgetFamily::systemMedium});
    }
};

struct TwoWidgets {
    widgetkit::WidgetBundle body() const { return widgetkit::WidgetBundle(CountingWidget(), CountingWidget()); }
};

TEST(WidgetConfiguration, ForwardsRequestsWithTheEntriesTypeErased) {
    const auto widget = CountingWidget().body();
    EXPECT_EQ(widget.kind(), "Counting");
    EXPECT_EQ(widget.displayName().key, "Count");
    EXPECT_EQ(widget.description().key, "Counts.");
    EXPECT_EQ(widget.supportedFamilies(), std::vector{ui::WidgetFamily::systemMedium});

    const auto placeholder = widget.placeholder({});
    EXPECT_EQ(placeholder.date(), Date(1s));
    EXPECT_EQ(placeholder.json(), nlohmann::ordered_json({{"count", 0}}));
    // A request for a type other than the one stored yields nullptr rather than a throw.
    EXPECT_EQ(placeholder.as<PlainEntry>(), nullptr);

    std::vector<int> snapshots;
    // Only a count of -1 shows that isPreview = true reached getSnapshot through the erased
    // configuration.
    widget.getSnapshot({.isPreview = true}, [&](widgetkit::AnyTimelineEntry entry) {
        snapshots.push_back(entry.as<CountEntry>()->count);
    });
    EXPECT_EQ(snapshots, std::vector{-1});

    int timelines = 0;
    // timelines is checked as 1 right after the call, so the completion must run once before
    // getTimeline returns; an ASSERT inside it leaves only the lambda.
    widget.getTimeline({}, [&](widgetkit::Timeline<widgetkit::AnyTimelineEntry> timeline) {
        ++timelines;
        ASSERT_EQ(timeline.entries.size(), 2u);
        EXPECT_EQ(timeline.entries[1].date(), Date(4s));
        EXPECT_EQ(timeline.policy, widgetkit::TimelineReloadPolicy::atEnd());
        // content() turns entries[1] back into a CountEntry and applies the content lambda: count
        // 3 becomes verbatim "3".
        EXPECT_EQ(widget.content(timeline.entries[1]), ui::Text::verbatim("3"));
    });
    EXPECT_EQ(timelines, 1);
}

TEST(WidgetConfiguration, ContentIsEmptyWithoutAContentFunctionOrForAnotherEntryType) {
    // Built without a content function or supported families, so both come back empty.
    const widgetkit::WidgetConfiguration bare = widgetkit::StaticConfiguration<CountingProvider>("Bare", CountingProvider());
    EXPECT_TRUE(bare.content(bare.placeholder({})).isEmpty());
    EXPECT_TRUE(bare.supportedFamilies().empty());
    // This widget has a content function, but a PlainEntry is not the provider's entry type, so
    // its content is empty as well.
    EXPECT_TRUE(CountingWidget().body().content(widgetkit::AnyTimelineEntry(PlainEntry{Date(5s)})).isEmpty());
    EXPECT_EQ(widgetkit::AnyTimelineEntry(PlainEntry{Date(5s)}).json(),
              nlohmann::ordered_json({{"date", "1970-01-01T00:00:05.000Z"}}));
}

TEST(WidgetBundle, MainRegistersTheBundleWithItsWidgetsInOrder) {
    // The registry is shared by the whole process. Clearing it here stops an earlier test's bundle
    // from passing these checks, and clearing it at the end keeps this one out of later tests.
    widgetkit::clearRegisteredWidgetBundle();
    EXPECT_FALSE(widgetkit::registeredWidgetBundle());
    // Returns 0 and leaves the bundle built from TwoWidgets::body registered.
    EXPECT_EQ(widgetkit::widgetBundleMain<TwoWidgets>(), 0);
    const auto bundle = widgetkit::registeredWidgetBundle();
    ASSERT_TRUE(bundle);
    ASSERT_EQ(bundle->widgets().size(), 2u);
    EXPECT_EQ(bundle->widgets()[1].kind(), "Counting");
    widgetkit::clearRegisteredWidgetBundle();
}

}  // namespace

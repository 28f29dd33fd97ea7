/*
 * Tests the widget's timeline provider against a real store in a temporary app-group folder, with
 * a clock that steps. The fixture points the app-group containers at the folder, opens the
 * widget's suite and overrides the clock, so tests can count readings and predict every date.
 * snapshot() and timeline() collect completions into vectors, so each test also checks that the
 * provider called back exactly once before returning. Placeholders carry the default record
 * without touching the store. Snapshots and timelines carry whatever loadWidgetData returns, and
 * the reload date comes from calendar arithmetic.
 */
#include <gtest/gtest.h>
#include <unicode/timezone.h>

#include <chrono>
#include <memory>
#include <vector>

#include "../TemporaryFolder.h"
#include "foundation/AppGroup.h"
#include "foundation/UserDefaults.h"
#include "widget/CorvaloWidget.h"
#include "widget/CorvaloWidgetProvider.h"
#include "widget/LoadWidgetData.h"

using corvalo::CorvaloWidgetEntry;
using corvalo::CorvaloWidgetProvider;
using foundation::Date;
using namespace std::chrono_literals;

namespace corvalo {
// Declared in corvalo so that gtest finds it by argument-dependent lookup and prints WidgetData
// values when an equality check fails.
void PrintTo(const WidgetData& data, std::ostream* os);
}  // namespace corvalo

namespace {

// A stored record with one pet and one open event. Tests compare against the loader's parse of it
// instead of building the expected value by hand.
const char* biscuit = R"({"selectedPetId": "p1", "petName": "Biscuit", "petType": "DOG", "theme": "auto", "lastUpdated": "",
    "events": [{"id": "e1", "title": "Walk", "type": "WALK", "time": "08:00", "petName": "Biscuit", "isCompleted": false}]})";

// 2026-03-08T06:50:00Z: ten minutes before clocks in New York jump from 02:00 to 03:00.
constexpr Date beforeSpringForward{std::chrono::milliseconds(1772952600000)};

class CorvaloWidgetProviderTest : public testing::Test {
protected:
    TemporaryFolder folder;
    // Members initialize in declaration order: the folder first, then the override, then the
    // store. The suite must be opened while the override already points at the folder.
    foundation::AppGroupContainersOverride containers{folder.path};
    foundation::UserDefaults store = *foundation::UserDefaults::suite(corvalo::widgetAppGroup);
    // Each reading of the clock is one second after the one before.
    Date start = beforeSpringForward;
    int readings = 0;
    // The first reading returns start and the second returns start + 1s. The timeline test relies
    // on this: its entry is dated start and its reload base is start + 1s, with readings ending at
    // 2.
    foundation::ClockOverride clock{[this] { return start + std::chrono::seconds(readings++); }};
    CorvaloWidgetProvider provider;
    widgetkit::TimelineProviderContext context;

    // Reads the record back through the same loader the provider uses, under the fixture's
    // override.
    corvalo::WidgetData stored() { return corvalo::loadWidgetData(); }

    CorvaloWidgetEntry snapshot(const widgetkit::TimelineProviderContext& c) {
        std::vector<CorvaloWidgetEntry> calls;
        provider.getSnapshot(c, [&](CorvaloWidgetEntry entry) { calls.push_back(std::move(entry)); });
        EXPECT_EQ(calls.size(), 1u);  // exactly once, before returning
        // Falls back to an empty entry so that a failed count check does not go on to read an
        // empty vector.
        return calls.empty() ? CorvaloWidgetEntry{} : calls.front();
    }
    widgetkit::Timeline<CorvaloWidgetEntry> timeline() {
        std::vector<widgetkit::Timeline<CorvaloWidgetEntry>> calls;
        provider.getTimeline(context, [&](widgetkit::Timeline<CorvaloWidgetEntry> t) { calls.push_back(std::move(t)); });
        EXPECT_EQ(calls.size(), 1u);
        return calls.empty() ? widgetkit::Timeline<CorvaloWidgetEntry>{} : calls.front();
    }
};

TEST_F(CorvaloWidgetProviderTest, PlaceholderCarriesTheDefaultRecordWithoutReadingTheStore) {
    ASSERT_TRUE(store.setString(corvalo::widgetDataKey, "{}"));  // a read would print an error line
    // Captures stdout so that any read of the undecodable "{}" record would show up as printed
    // text.
    testing::internal::CaptureStdout();
    const auto entry = provider.placeholder(context);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(entry.data, corvalo::defaultWidgetData());
    // The placeholder is dated by the first clock reading, which is start itself.
    EXPECT_EQ(entry.date, start);
    ASSERT_TRUE(store.setString(corvalo::widgetDataKey, biscuit));
    // Even with a valid record stored, the placeholder stays the default, so it does not read the
    // store.
    EXPECT_EQ(provider.placeholder(context).data, corvalo::defaultWidgetData());
}

TEST_F(CorvaloWidgetProviderTest, WithNothingStoredSnapshotsAndTimelinesCarryTheDefaultRecord) {
    EXPECT_EQ(snapshot(context).data, corvalo::defaultWidgetData());
    const auto t = timeline();
    ASSERT_EQ(t.entries.size(), 1u);
    EXPECT_EQ(t.entries[0].data, corvalo::defaultWidgetData());
    // With nothing stored, the single entry still asks again at a date rather than never or at its
    // end.
    EXPECT_EQ(t.policy.kind(), widgetkit::TimelineReloadPolicy::Kind::after);
}

TEST_F(CorvaloWidgetProviderTest, SnapshotsAndTimelinesCarryTheStoredRecord) {
    ASSERT_TRUE(store.setString(corvalo::widgetDataKey, biscuit));
    const auto expected = stored();
    EXPECT_EQ(snapshot(context).data, expected);
    // The gallery's preview, or any other context, is answered the same way.
    EXPECT_EQ(snapshot({.family = ui::WidgetFamily::accessoryInline, .isPreview = true}).data, expected);
    const auto t = timeline();
    ASSERT_EQ(t.entries.size(), 1u);
    EXPECT_EQ(t.entries[0].data, expected);
}

// The entry is dated by the first reading of the clock, the reload by the second one plus 15
// minutes of the calendar, which are 900 seconds even across a change of the clocks.
TEST_F(CorvaloWidgetProviderTest, TimelineAsksAgainFifteenMinutesAfterTheSecondReading) {
    // Saves the process's default zone, then adopts New York so the reload's 15 minutes cross the
    // jump; release() hands the saved zone back to ICU's ownership.
    std::unique_ptr<icu::TimeZone> saved(icu::TimeZone::createDefault());
    icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone("America/New_York"));
    const auto t = timeline();
    // Restored before any assertion, so a failing ASSERT cannot leave New York as the default for
    // later tests.
    icu::TimeZone::adoptDefault(saved.release());
    ASSERT_EQ(t.entries.size(), 1u);
    EXPECT_EQ(t.entries[0].date, start);
    // Fifteen calendar minutes from start + 1s cross the 02:00 jump, yet they equal 900 seconds of
    // absolute time.
    EXPECT_EQ(t.policy.date(), start + 1s + 15min);
    EXPECT_EQ(readings, 2);
}

TEST(CorvaloWidgetProviderReloadDate, WithoutACalendarIs900SecondsLater) {
    // With no calendar, reloadDate adds a flat 900 seconds to the date it is given.
    EXPECT_EQ(CorvaloWidgetProvider::reloadDate(std::nullopt, beforeSpringForward), beforeSpringForward + 900s);
}

TEST(CorvaloWidgetRegistration, OneWidgetOfKindCorvaloWidgetInSmallAndMedium) {
    EXPECT_EQ(corvalo::CorvaloWidget().kind, "CorvaloWidget");
    widgetkit::clearRegisteredWidgetBundle();
    // Runs the real bundle's main, so the checks below see exactly what it registers.
    widgetkit::widgetBundleMain<corvalo::CorvaloWidgetBundle>();
    const auto bundle = widgetkit::registeredWidgetBundle();
    ASSERT_TRUE(bundle);
    ASSERT_EQ(bundle->widgets().size(), 1u);
    const auto& widget = bundle->widgets().front();
    EXPECT_EQ(widget.kind(), "CorvaloWidget");
    EXPECT_EQ(widget.displayName(), ui::LocalizedStringKey("Corvalo Schedule"));
    EXPECT_EQ(widget.description(), ui::LocalizedStringKey("View your pet's daily schedule at a glance."));
    EXPECT_EQ(widget.supportedFamilies(),
              (std::vector<ui::WidgetFamily>{ui::WidgetFamily::systemSmall, ui::WidgetFamily::systemMedium}));
    const auto entry = widget.placeholder({});
    const auto* placeholder = entry.as<CorvaloWidgetEntry>();
    // Non-null only if the erased placeholder holds a CorvaloWidgetEntry.
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->data, corvalo::defaultWidgetData());
    widgetkit::clearRegisteredWidgetBundle();
}

}  // namespace

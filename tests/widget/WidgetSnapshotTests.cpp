#include <gtest/gtest.h>

#include "Records.h"
#include "SnapshotFixture.h"

namespace corvalo {
namespace {

// Both layouts in both schemes, at the phone's scale, on a pinned date and with no photo in the store.
class WidgetSnapshots : public testing::WidgetSnapshotTest {};

TEST_F(WidgetSnapshots, defaultRecord) { verify(defaultWidgetData()); }

TEST_F(WidgetSnapshots, fullRecord) { verify(testing::fullRecord()); }

TEST_F(WidgetSnapshots, noEvents) {
    WidgetData data = testing::pet("Mochi", "cat", "8 months");
    data.locale = "fr";
    verify(data);
}

}  // namespace
}  // namespace corvalo

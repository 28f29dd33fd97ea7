#pragma once
// Both layouts in both schemes, at the phone's scale, on a pinned date and with no photo in the
// store: the fixture of the widget's snapshot suites (references under the suite's own name).
#include <gtest/gtest.h>

#include "../TemporaryFolder.h"
#include "PinnedDay.h"
#include "foundation/AppGroup.h"
#include "ui/SnapshotTesting.h"
#include "widget/MediumWidgetView.h"
#include "widget/SmallWidgetView.h"

namespace corvalo::testing {

class WidgetSnapshotTest : public ::testing::Test {
protected:
    void verify(const WidgetData& data) {
        for (auto family : {ui::WidgetFamily::systemSmall, ui::WidgetFamily::systemMedium}) {
            for (auto scheme : {ui::ColorScheme::light, ui::ColorScheme::dark}) {
                ui::SnapshotOptions options;
                options.environment.widgetFamily = family;
                options.environment.colorScheme = scheme;
                options.environment.language = "en";
                const bool small = family == ui::WidgetFamily::systemSmall;
                options.size = small ? ui::Size{158, 158} : ui::Size{338, 158};
                ui::View view = small ? ui::View(SmallWidgetView{data}) : ui::View(MediumWidgetView{data});
                EXPECT_TRUE(ui::matchesSnapshot(view, options));
            }
        }
    }

    TemporaryFolder folder;
    foundation::AppGroupContainersOverride containers{folder.path};
    PinnedDay day;
};

}  // namespace corvalo::testing

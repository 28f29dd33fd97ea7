#include <gtest/gtest.h>

#include "../TemporaryFolder.h"
#include "PinnedDay.h"
#include "Records.h"
#include "foundation/AppGroup.h"
#include "ui/SnapshotTesting.h"
#include "widget/MediumWidgetView.h"
#include "widget/SmallWidgetView.h"

namespace corvalo {
namespace {

// Records written in other scripts, a few scripts each, drawn in both layouts and schemes: every
// letter drawn by a font that has it, names and titles in their weights, rows as tall as Latin ones.
class ScriptSnapshots : public ::testing::Test {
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
    testing::PinnedDay day;
};

using testing::event;
using testing::pet;
using testing::task;

TEST_F(ScriptSnapshots, arabicAndHebrew) {
    WidgetData data = pet("بسكويت", "DOG", "٣ سنوات");
    data.petBreed = "بيغل";
    data.locale = "ar";
    data.events = {event("حبة دواء الديدان القلبية", "MEDICATION", "08:00"), event("نزهة الصباح", "EXERCISE", "11:30")};
    data.tasks = {task("לקנות אוכל לכלב", "נועה")};
    data.tomorrowEvents = {event("חיסון כלבת", "VACCINE", "09:00")};
    verify(data);
}

TEST_F(ScriptSnapshots, chineseJapaneseAndKorean) {
    WidgetData data = pet("小饼干", "CAT", "3岁");
    data.petBreed = "比格犬";
    data.locale = "ko";
    data.events = {event("朝の散歩", "EXERCISE", "08:00"), event("心丝虫药片", "MEDICATION", "12:30")};
    data.tasks = {task("사료 사기", "지민")};
    data.tomorrowEvents = {event("광견병 추가 접종", "VACCINE", "10:00")};
    verify(data);
}

TEST_F(ScriptSnapshots, indicAndThai) {
    WidgetData data = pet("बिस्कुट", "RABBIT", "3 साल");
    data.petBreed = "বিগল";
    data.locale = "hi";
    data.events = {event("সকালের হাঁটা", "EXERCISE", "08:00"), event("இதயப்புழு மாத்திரை", "MEDICATION", "12:30")};
    data.tasks = {task("ซื้ออาหารสุนัข", "สมศรี")};
    data.tomorrowEvents = {event("เดินเล่นตอนเช้า", "EXERCISE", "10:00")};
    verify(data);
}

}  // namespace
}  // namespace corvalo

#include <gtest/gtest.h>

#include "Records.h"
#include "SnapshotFixture.h"

namespace corvalo {
namespace {

// Records written in other scripts, a few scripts each, drawn in both layouts and schemes: every
// letter drawn by a font that has it, names and titles in their weights, rows as tall as Latin ones.
class ScriptSnapshots : public testing::WidgetSnapshotTest {};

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

/*
 * Tests that loadWidgetData turns whatever the widget app group's store holds under the widget
 * data key into a record, falling back to defaultWidgetData when the value is missing, is bad
 * JSON, has no UTF-8 form, when the store file cannot be read, or when there is no store location.
 * The fixture points the app group containers at a temporary folder and writes through its own
 * UserDefaults suite. load() captures stdout and checks that the store file's bytes are unchanged.
 * Decoding errors print one "Error decoding widget data:" line, and the other fallbacks print
 * nothing. A last test writes while four threads read and counts any read that is neither record.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <thread>
#include <vector>

#include "../TemporaryFolder.h"
#include "../platform/foundation/BinaryPlistBuilder.h"
#include "foundation/AppGroup.h"
#include "foundation/UserDefaults.h"
#include "widget/LoadWidgetData.h"

using corvalo::WidgetData;

namespace corvalo {
// Declared here so gtest finds it by argument lookup and prints WidgetData values in failure
// messages.
void PrintTo(const WidgetData& data, std::ostream* os);
}  // namespace corvalo

namespace {

// Two valid records that decode to different values: biscuit has one event, pamuk no events and
// one task.
const char* biscuit = R"({"selectedPetId": "p1", "petName": "Biscuit", "petType": "DOG", "theme": "auto", "lastUpdated": "",
    "events": [{"id": "e1", "title": "Walk", "type": "WALK", "time": "08:00", "petName": "Biscuit", "isCompleted": false}]})";
const char* pamuk = R"({"selectedPetId": "p2", "petName": "Pamuk", "petType": "CAT", "theme": "auto", "lastUpdated": "", "events": [],
    "tasks": [{"id": "t1", "title": "Litter", "taskType": "CLEANING", "dueTime": "", "assigneeName": "Ada", "priority": "LOW"}]})";

// value() throws if decoding fails, so a bad fixture string makes the test error out rather than
// compare against nothing.
WidgetData decoded(std::string_view json) {
    auto result = corvalo::decodeWidgetData({reinterpret_cast<const std::uint8_t*>(json.data()), json.size()});
    return result.value();
}

class LoadWidgetData : public testing::Test {
protected:
    TemporaryFolder folder;
    foundation::AppGroupContainersOverride containers{folder.path};
    foundation::UserDefaults store = *foundation::UserDefaults::suite(corvalo::widgetAppGroup);

    // An ASSERT in a void helper ends only this helper on failure, not the calling test; the
    // store's last error is streamed with it.
    void put(std::string_view text) { ASSERT_TRUE(store.setString(corvalo::widgetDataKey, text)) << store.lastError(); }

    // The record and what the call printed; the store's file must be the same afterwards.
    std::pair<WidgetData, std::string> load() {
        // The snapshot makes any write the load does to the store file show up in the comparison
        // below.
        const auto before = readBytes(store.path());
        testing::internal::CaptureStdout();
        auto data = corvalo::loadWidgetData();
        auto printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ(readBytes(store.path()), before);
        return {std::move(data), std::move(printed)};
    }
};

TEST_F(LoadWidgetData, Cases) {
    const auto& fallback = corvalo::defaultWidgetData();
    // Erases the 12 characters of `"id": "e1", ` from the event, leaving it without an id; the
    // search runs on a second copy, which gives the same offset.
    const std::string missingId = std::string(biscuit).replace(std::string(biscuit).find("\"id\": \"e1\", "), 12, "");
    // Each case sets or removes the key, then expects both the record and the exact stdout; a
    // missing member is reported with its JSON path, such as events[0].id.
    const struct {
        const char* name;
        std::optional<std::string> text;  // nothing: no value under the key
        WidgetData expected;
        std::string printed;
    } cases[] = {
        {"no value", std::nullopt, fallback, ""},
        {"valid record", biscuit, decoded(biscuit), ""},
        {"empty text", "", fallback,
         "Error decoding widget data: data corrupted: the data is not valid JSON: parse error at line 1, column 1: "
         "syntax error while parsing value - unexpected end of input; expected '[', '{', or a literal\n"},
        {"object without members", "{}", fallback,
         "Error decoding widget data: key not found at selectedPetId: no member named \"selectedPetId\"\n"},
        {"an event without id", missingId, fallback,
         "Error decoding widget data: key not found at events[0].id: no member named \"id\"\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A case without text removes the key instead, so no text from an earlier case is left
        // behind.
        if (c.text) put(*c.text);
        else ASSERT_TRUE(store.removeObject(corvalo::widgetDataKey));
        const auto [data, printed] = load();
        EXPECT_EQ(data, c.expected);
        EXPECT_EQ(printed, c.printed);
    }
}

TEST_F(LoadWidgetData, TextWithoutUTF8FormGivesTheDefaultSilently) {
    // Built by hand as a binary property list holding a UTF-16 string, since an unpaired surrogate
    // cannot be passed as UTF-8 text.
    BinaryPlistBuilder builder;  // "widgetData" = {"<U+D800>"}: an unpaired surrogate has no UTF-8 form
    const auto plist = builder.build(builder.dictionary({{builder.ascii("widgetData"), builder.utf16({'{', '"', 0xD800, '"', '}'})}}));
    writeBytes(store.path(), plist);
    // The store still reports a string under the key, so the silent default here comes from the
    // missing UTF-8 form and not from an absent value.
    ASSERT_TRUE(store.stringForKey(corvalo::widgetDataKey));
    const auto [data, printed] = load();
    EXPECT_EQ(data, corvalo::defaultWidgetData());
    EXPECT_EQ(printed, "");
}

TEST_F(LoadWidgetData, UnreadableStoreGivesTheDefaultSilently) {
    // The file holds valid record JSON but is not a property list, so the store itself cannot be
    // read and nothing is printed.
    writeBytes(store.path(), biscuit);  // JSON where the property list should be
    const auto [data, printed] = load();
    EXPECT_EQ(data, corvalo::defaultWidgetData());
    EXPECT_EQ(printed, "");
}

TEST_F(LoadWidgetData, EveryCallReadsAfreshAndKeepsNothing) {
    put(biscuit);
    EXPECT_EQ(load().first, decoded(biscuit));
    put(pamuk);
    EXPECT_EQ(load().first, decoded(pamuk));
    // Unfinished JSON: a decode error, which must give the default rather than the record loaded
    // before.
    put("{");
    EXPECT_EQ(load().first, corvalo::defaultWidgetData());  // not the record read before
    ASSERT_TRUE(store.removeObject(corvalo::widgetDataKey));
    EXPECT_EQ(load().first, corvalo::defaultWidgetData());
}

TEST(LoadWidgetDataWithoutStore, GivesTheDefaultSilently) {
    // With these three variables unset the test expects no store and a silent default.
    const char* names[] = {"APP_GROUP_CONTAINERS", "XDG_DATA_HOME", "HOME"};
    // Values are saved before unsetting and restored at the end, so later tests see the same
    // environment; a variable that was unset stays unset.
    std::vector<std::optional<std::string>> saved;
    for (auto name : names) {
        const char* value = getenv(name);
        saved.push_back(value ? std::optional<std::string>(value) : std::nullopt);
        unsetenv(name);
    }
    testing::internal::CaptureStdout();
    EXPECT_EQ(corvalo::loadWidgetData(), corvalo::defaultWidgetData());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    for (std::size_t i = 0; i < saved.size(); ++i)
        if (saved[i]) setenv(names[i], saved[i]->c_str(), 1);
}

// The application replaces the record while the widget reads it: every read gives one whole
// record, the old or the new one.
TEST(LoadWidgetDataWhileWriting, ReadersNeverSeeAHalfWrittenRecord) {
    TemporaryFolder folder("/dev/shm");  // thousands of synced writes
    foundation::AppGroupContainersOverride containers(folder.path);
    ASSERT_TRUE(foundation::UserDefaults::suite(corvalo::widgetAppGroup)->setString(corvalo::widgetDataKey, biscuit));
    const WidgetData first = decoded(biscuit), second = decoded(pamuk);
    std::atomic<bool> writing{true};
    std::atomic<int> torn{0}, reads{0};
    std::vector<std::thread> readers;
    for (int r = 0; r < 4; ++r) {
        readers.emplace_back([&] {
            // Each reader stops after 20000 reads or once the writer has finished, whichever comes
            // first.
            for (int i = 0; i < 20000 && writing.load(); ++i) {
                const auto data = corvalo::loadWidgetData();
                if (data != first && data != second) ++torn;
                ++reads;
            }
        });
    }
    auto writer = foundation::UserDefaults::suite(corvalo::widgetAppGroup);
    bool written = true;
    // Stops at the first failed write; an odd i writes biscuit and an even i pamuk, so the first
    // write replaces biscuit with pamuk.
    for (int i = 0; i < 3000 && written; ++i) written = writer->setString(corvalo::widgetDataKey, i % 2 ? biscuit : pamuk);
    writing = false;
    for (auto& reader : readers) reader.join();
    EXPECT_TRUE(written) << writer->lastError();
    EXPECT_EQ(torn.load(), 0);
    EXPECT_GT(reads.load(), 0);
}

}  // namespace

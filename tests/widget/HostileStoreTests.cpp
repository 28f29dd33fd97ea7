// The widget's store as a hostile or broken device leaves it: every read ends in the default
// record (printing only for a record that does not decode), never crashes, and writes nothing.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "../FileState.h"
#include "../TemporaryFolder.h"
#include "foundation/AppGroup.h"
#include "foundation/UserDefaults.h"
#include "widget/LoadWidgetData.h"

namespace fs = std::filesystem;

namespace corvalo {
void PrintTo(const WidgetData& data, std::ostream* os);
}  // namespace corvalo

namespace {

const std::string event =
    R"({"id": "e1", "title": "Walk", "type": "WALK", "time": "08:00", "petName": "Biscuit", "isCompleted": false})";

// A record of about `megabytes` MB: many events and a long breed.
std::string largeRecord(std::size_t megabytes, std::size_t events) {
    std::string json = R"({"selectedPetId": "p1", "petName": "Biscuit", "petType": "DOG", "theme": "auto", "lastUpdated": "", "events": [)";
    for (std::size_t i = 0; i < events; ++i) json += (i ? ", " : "") + event;
    json += R"(], "petBreed": ")";
    json.append(megabytes << 20, 'b');
    return json + "\"}";
}

struct Loaded {
    corvalo::WidgetData data;
    std::string printed;
};

Loaded load() {
    testing::internal::CaptureStdout();
    auto data = corvalo::loadWidgetData();
    return {std::move(data), testing::internal::GetCapturedStdout()};
}

class HostileStore : public testing::Test {
protected:
    TemporaryFolder folder{"/dev/shm"};
    fs::path root = folder.path / "containers";
    fs::path suiteFile = root / "group.com.corvalo.widget/Library/Preferences/group.com.corvalo.widget.plist";

    // Loads under `containersRoot`, checking that the suite's file (or what stands in its place)
    // and the root are exactly as they were.
    Loaded loadLeavingAlone(const fs::path& containersRoot) {
        foundation::AppGroupContainersOverride containers(containersRoot);
        const auto suite = FileState::of(suiteFile), rootBefore = FileState::of(containersRoot);
        auto loaded = load();
        EXPECT_EQ(FileState::of(suiteFile), suite);
        EXPECT_EQ(FileState::of(containersRoot), rootBefore);
        return loaded;
    }
};

TEST_F(HostileStore, ASuiteFileReplacedByAFolderGivesTheDefaultSilently) {
    fs::create_directories(suiteFile / "inside");
    const auto [data, printed] = loadLeavingAlone(root);
    EXPECT_EQ(data, corvalo::defaultWidgetData());
    EXPECT_EQ(printed, "");
}

TEST_F(HostileStore, AContainersRootThatIsAFileGivesTheDefaultSilently) {
    writeBytes(root, "not a folder");
    const auto [data, printed] = loadLeavingAlone(root);
    EXPECT_EQ(data, corvalo::defaultWidgetData());
    EXPECT_EQ(printed, "");
}

TEST_F(HostileStore, AContainersRootThatCannotBeReadGivesTheDefaultSilently) {
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
    {
        foundation::AppGroupContainersOverride containers(root);
        ASSERT_TRUE(foundation::UserDefaults::suite(corvalo::widgetAppGroup)->setString(corvalo::widgetDataKey, "{}"));
    }
    fs::permissions(root, fs::perms::none);
    const auto [data, printed] = loadLeavingAlone(root);
    fs::permissions(root, fs::perms::owner_all);
    EXPECT_EQ(data, corvalo::defaultWidgetData());
    EXPECT_EQ(printed, "");
}

// Most of it one text, and read, decoded and handed over whole: nothing in the path caps a
// record's size. 50 MB; 10 MB under the sanitizers, which make the byte-by-byte JSON reading
// ten times slower.
TEST_F(HostileStore, AFiftyMegabyteRecordDecodesWhole) {
#if defined(__SANITIZE_ADDRESS__)
    constexpr std::size_t megabytes = 10;
#else
    constexpr std::size_t megabytes = 50;
#endif
    foundation::AppGroupContainersOverride containers(root);
    auto store = *foundation::UserDefaults::suite(corvalo::widgetAppGroup);
    ASSERT_TRUE(store.setString(corvalo::widgetDataKey, largeRecord(megabytes, 10000))) << store.lastError();
    const auto [data, printed] = loadLeavingAlone(root);
    EXPECT_EQ(data.events.size(), 10000u);
    EXPECT_EQ(data.petBreed.size(), megabytes << 20);
    EXPECT_EQ(printed, "");
}

}  // namespace

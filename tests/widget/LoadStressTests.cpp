// The application replaces the record and the photo while the widget host loads records and draws
// the medium widget on several threads: every record read is one of those written, every avatar
// shows one of the written photos, and memory stays flat. Bounded in rounds and time.
#include <cairo.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <thread>
#include <vector>

#include "../TemporaryFolder.h"
#include "Records.h"
#include "SolidPNG.h"
#include "foundation/AppGroup.h"
#include "foundation/Base64.h"
#include "foundation/UserDefaults.h"
#include "ui/Render.h"
#include "widget/LoadWidgetData.h"
#include "widget/MediumWidgetView.h"
#include "widget/PetAvatarView.h"

namespace corvalo {
namespace {

using Clock = std::chrono::steady_clock;

// A PNG of one opaque colour, 0xRRGGBB, as Base64.
std::string photo(std::uint32_t rgb, int side = 240) {
    // Side sets both width and height, 240 by default, and the PNG's bytes are Base64-encoded as
    // they are, each char read as an unsigned byte.
    const std::string png = solidPNG(rgb, side, side);
    return foundation::base64Encode({reinterpret_cast<const std::uint8_t*>(png.data()), png.size()});
}

// Resident memory in bytes.
std::size_t residentBytes() {
    // The second field of /proc/self/statm is the resident page count, multiplied here by the page
    // size; if the file cannot be read both counts stay zero and the result is 0.
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

// Searches depth-first, a node before its children, and returns the first node with a component
// name ending in `name`, so a name with any prefix still matches; nullptr when nothing matches.
const ui::LayoutNode* findComponent(const ui::LayoutNode& node, std::string_view name) {
    for (const auto& component : node.components)
        if (component.ends_with(name)) return &node;
    for (const auto& child : node.children)
        if (const auto* found = findComponent(child, name)) return found;
    return nullptr;
}

// Totals for one run: the reader threads count into atomics, and run copies them in here only
// after every thread has joined.
struct Outcome {
    int rounds = 0, writeFailures = 0, loads = 0, draws = 0, tornRecords = 0, tornPhotos = 0;
};

class LoadStress : public ::testing::Test {
protected:
    TemporaryFolder folder{"/dev/shm"};  // thousands of synced writes
    foundation::AppGroupContainersOverride containers{folder.path};

    // Two different records; a read counts as whole only if it equals one of them, and the second
    // differs in pet, items and locale.
    const WidgetData records[2] = {testing::fullRecord(), [] {
                                       auto other = testing::withItems(testing::pet("Pamuk", "cat", "1 year"), 1, 3);
                                       other.locale = "tr_TR";
                                       return other;
                                   }()};
    const std::string photos[2] = {photo(0xFF0000), photo(0x0000FF)};
    // Each entry is the matching photo's colour with an opaque alpha byte in the top eight bits,
    // the value the avatar's centre pixel is compared with.
    static constexpr std::uint32_t photoPixels[2] = {0xFFFF0000u, 0xFF0000FFu};

    // One writer, as the application writes, and `loaders` + `drawers` reading threads, until
    // `rounds` writes of each key or `duration`, whichever comes first.
    Outcome run(int rounds, std::chrono::milliseconds duration, int loaders = 2, int drawers = 2) {
        // Both keys are written before any reader starts, so the first reads find records[0] and
        // photos[0] rather than an empty store.
        auto writer = *foundation::UserDefaults::suite(widgetAppGroup);
        // Serialised once, up front, so each round stores one of the same two strings.
        const std::string texts[2] = {nlohmann::ordered_json(records[0]).dump(), nlohmann::ordered_json(records[1]).dump()};
        EXPECT_TRUE(writer.setString(widgetDataKey, texts[0]) && writer.setString(petPhotoKey, photos[0]));

        Outcome outcome;
        std::atomic<bool> writing{true};
        std::atomic<int> loads{0}, draws{0}, tornRecords{0}, tornPhotos{0};
        // A failed load that gives the default record matches neither written record and so counts
        // as torn.
        auto isWritten = [&](const WidgetData& data) { return data == records[0] || data == records[1]; };

        std::vector<std::thread> readers;
        for (int i = 0; i < loaders; ++i)
            readers.emplace_back([&] {
                while (writing) {
                    if (!isWritten(loadWidgetData())) ++tornRecords;
                    ++loads;
                }
            });
        for (int i = 0; i < drawers; ++i)
            readers.emplace_back([&] {
                ui::Environment environment;
                environment.widgetFamily = ui::WidgetFamily::systemMedium;
                environment.language = "en";
                while (writing) {
                    const auto data = loadWidgetData();
                    if (!isWritten(data)) ++tornRecords;
                    // The record and the photo are separate keys, so one draw may pair a record
                    // and a photo from different rounds; each is checked on its own.
                    const auto drawn = ui::renderView(MediumWidgetView{data}, environment, {338, 158});
                    const auto* avatar = findComponent(drawn.layout, "PetAvatarView");
                    // Samples the image at the avatar frame's centre, with frame coordinates
                    // scaled by 3 into image pixels; when no avatar is found the pixel is 0, which
                    // matches neither photo and counts as torn.
                    const auto pixel = avatar ? drawn.image.pixel(int((avatar->frame.x + avatar->frame.width / 2) * 3),
                                                                  int((avatar->frame.y + avatar->frame.height / 2) * 3))
                                              : 0u;
                    if (pixel != photoPixels[0] && pixel != photoPixels[1]) ++tornPhotos;
                    ++draws;
                }
            });

        const auto deadline = Clock::now() + duration;
        // Stops at whichever comes first, `rounds` rounds or the deadline.
        for (; outcome.rounds < rounds && Clock::now() < deadline; ++outcome.rounds) {
            // Round 0 writes index 1, round 1 index 0 and so on, so the first write already
            // changes what the setup stored.
            const int which = (outcome.rounds + 1) % 2;
            // A failed write is counted and not retried; the round still advances.
            if (!writer.setString(widgetDataKey, texts[which])) ++outcome.writeFailures;
            if (!writer.setString(petPhotoKey, photos[which])) ++outcome.writeFailures;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));  // paced, so that many draws see writes
        }
        // Readers check the flag only between iterations, so each finishes its current load or
        // draw before its join returns.
        writing = false;
        for (auto& reader : readers) reader.join();
        outcome.loads = loads, outcome.draws = draws, outcome.tornRecords = tornRecords, outcome.tornPhotos = tornPhotos;
        return outcome;
    }
};

TEST_F(LoadStress, ReadersSeeWholeRecordsAndPhotosAndMemoryStaysFlat) {
    // This run's outcome is discarded; it only brings memory to a steady level before the baseline
    // is taken.
    run(100, std::chrono::milliseconds(500));  // fonts, caches and the threads' heaps settle
    const auto warm = residentBytes();
    const auto outcome = run(2000, std::chrono::seconds(4));
    const auto end = residentBytes();

    EXPECT_EQ(outcome.writeFailures, 0);
    EXPECT_EQ(outcome.tornRecords, 0) << "of " << outcome.loads + outcome.draws << " records read";
    EXPECT_EQ(outcome.tornPhotos, 0) << "of " << outcome.draws << " avatars drawn";
    EXPECT_GT(outcome.draws, 0);
    // Readers must keep pace with the writer: after 2000 rounds, more than 200 loads.
    EXPECT_GT(outcome.loads, outcome.rounds / 10);
    RecordProperty("rounds", outcome.rounds);
    RecordProperty("loads", outcome.loads);
    RecordProperty("draws", outcome.draws);
    RecordProperty("residentMiB", std::to_string(warm >> 20) + " -> " + std::to_string(end >> 20));
#if defined(__SANITIZE_ADDRESS__)
    (void)warm, (void)end;  // the sanitizer's quarantine holds freed memory back on purpose
#else
    // Allows 48 MiB (48 << 20 bytes) of growth over the warm baseline.
    EXPECT_LT(end, warm + (std::size_t{48} << 20)) << "resident memory grew from " << (warm >> 20) << " MiB to "
                                                   << (end >> 20) << " MiB";
#endif
}

}  // namespace
}  // namespace corvalo

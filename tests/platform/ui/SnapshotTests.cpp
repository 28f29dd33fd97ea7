/*
 * Checks the snapshot verifier's record modes, its mismatch message and artifacts, its tolerance
 * rule and its comparison of laid-out trees. Each test goes through the fixture's verify, which
 * puts the record mode in the environment, fixes the display scale at 1 and verifies against
 * references under a per-process temporary folder, with artifacts in a sibling folder. SetUp and
 * TearDown save and restore the two environment variables the fixture sets, so one test's settings
 * never reach the next.
 */
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "ui/Render.h"
#include "ui/Snapshot.h"

using namespace ui;
namespace fs = std::filesystem;

namespace {

class SnapshotRecording : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps concurrent test processes apart. The folder is emptied first so
        // that leftovers of an earlier run with the same id are never found as references.
        root = fs::temp_directory_path() / ("ui-snapshots-" + std::to_string(::getpid()));
        fs::remove_all(root);
        save("SNAPSHOT_TESTING_RECORD", savedMode);
        save("SNAPSHOT_ARTIFACTS", savedArtifacts);
        ::setenv("SNAPSHOT_ARTIFACTS", (root / "artifacts").c_str(), 1);
    }
    void TearDown() override {
        restore("SNAPSHOT_TESTING_RECORD", savedMode);
        restore("SNAPSHOT_ARTIFACTS", savedArtifacts);
        fs::remove_all(root);
    }
    // Leaves `into` empty when the variable is unset; restore then unsets it again rather than
    // setting it to anything.
    static void save(const char* name, std::optional<std::string>& into) {
        if (const char* v = std::getenv(name)) into = v;
    }
    static void restore(const char* name, const std::optional<std::string>& value) {
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    // The default options give a 20x20 snapshot in which the 10x10 views sit. Every call uses the
    // base name "square", so within one test each verify compares against whatever an earlier call
    // recorded.
    SnapshotOutcome verify(const View& view, const char* mode, SnapshotOptions options = {.size = {20, 20}}) {
        ::setenv("SNAPSHOT_TESTING_RECORD", mode, 1);
        options.environment.displayScale = 1;
        return verifySnapshot(view, options, root / "refs", snapshotBaseName("square", options), "Suite");
    }

    fs::path root;
    std::optional<std::string> savedMode, savedArtifacts;
    const View red = View(Color::sRGB(1, 0, 0)).frame(10, 10);
    const View blue = View(Color::sRGB(0, 0, 1)).frame(10, 10);
};

}  // namespace

TEST_F(SnapshotRecording, RecordsWhatIsMissingAndReportsMismatchesWithArtifacts) {
    EXPECT_FALSE(verify(red, "never").matched);
    EXPECT_FALSE(fs::exists(root / "refs")) << "never writes no reference";

    SnapshotOutcome first = verify(red, "missing");
    EXPECT_FALSE(first.matched) << "a missing reference is recorded and fails";
    EXPECT_TRUE(fs::exists(root / "refs/square.small-light.png"));
    EXPECT_TRUE(fs::exists(root / "refs/square.small-light.json"));
    EXPECT_TRUE(verify(red, "never").matched);

    // Blue over the recorded red changes the whole 10x10 square, hence 100 differing pixels. The
    // artifacts land under the suite name verify passes, and the message gives the paths of the
    // new image and the difference.
    SnapshotOutcome changed = verify(blue, "never");
    EXPECT_FALSE(changed.matched);
    EXPECT_NE(changed.message.find("100 pixels differ"), std::string::npos) << changed.message;
    for (const char* artifact : {"square.small-light.png", "square.small-light.json", "square.small-light.difference.png"})
        EXPECT_TRUE(fs::exists(root / "artifacts/Suite" / artifact)) << artifact;
    for (const char* shown : {"square.small-light.png", "square.small-light.difference.png"})
        EXPECT_NE(changed.message.find((root / "artifacts/Suite" / shown).string()), std::string::npos) << shown;
    auto difference = Bitmap::readPNG((root / "artifacts/Suite/square.small-light.difference.png").string());
    ASSERT_TRUE(difference);
    // Pixel (10,10) lies inside the square of the 20x20 difference, and pixel (1,1) lies outside
    // it.
    EXPECT_EQ(difference->pixel(10, 10) >> 24, 0xFFu) << "changed pixels are marked opaque";
    EXPECT_EQ(difference->pixel(1, 1), 0u) << "unchanged transparent pixels stay clear";

    // Once "failed" has re-recorded blue, "never" matches blue.
    EXPECT_FALSE(verify(blue, "failed").matched) << "failed re-records the reference, and still fails";
    EXPECT_TRUE(verify(blue, "never").matched);
    EXPECT_FALSE(verify(blue, "all").matched) << "all always records and fails";
}

TEST_F(SnapshotRecording, ATolerancePassesSmallDifferencesOnlyWithAReason) {
    // Pictures of one size and slightly different pixels: the same tree, nearly the same image.
    auto picture = [](double r) {
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 10, 10);
        cairo_t* cr = cairo_create(s);
        cairo_set_source_rgb(cr, r, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        // The surface and context are released here once the image is made from the surface; the
        // image must stay usable after that.
        auto image = uikit::Image::fromSurface(s, 1.0);
        cairo_surface_destroy(s);
        return Image(image);
    };
    // Records the pure red picture as the reference; each later verify compares the 0.99 red
    // picture against it.
    verify(picture(1), "missing");
    View nearlyRed = picture(0.99);
    EXPECT_FALSE(verify(nearlyRed, "never").matched);
    EXPECT_FALSE(verify(nearlyRed, "never", {.size = {20, 20}, .tolerance = 4}).matched) << "no reason given";
    EXPECT_TRUE(verify(nearlyRed, "never", {.size = {20, 20}, .tolerance = 4, .toleranceReason = "a test"}).matched);
}

TEST_F(SnapshotRecording, TheLaidOutTreeMustMatchToo) {
    verify(red, "missing");
    // Same pixels, different tree: an empty text adds a node without ink.
    View withText = ZStack({red, Text::verbatim("")});
    SnapshotOutcome outcome = verify(withText, "never");
    EXPECT_FALSE(outcome.matched);
    EXPECT_NE(outcome.message.find("laid-out tree differs"), std::string::npos) << outcome.message;
}

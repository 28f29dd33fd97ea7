/*
 * Runs the built ui-sample program at scale 1 with an output prefix and checks three outcomes. A
 * good run writes a PNG and a JSON and prints one line naming the PNG and a corvalo link. A run
 * whose standard output cannot be written fails with status 1 and a message, and so does a run
 * whose output folder does not exist, without creating that folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../../RunProgram.h"
#include "../../TemporaryFolder.h"

namespace {

namespace fs = std::filesystem;

TEST(UiSample, WritesItsFilesAndItsLineOrFailsSaying) {
    TemporaryFolder folder;
    const std::string sample = shellQuoted(CORVALO_BINARY_DIR "/bin/ui-sample") + " --scale 1 ";
    const fs::path prefix = folder.path / "sample";

    const auto written = runProgram(sample + shellQuoted(prefix.string()), folder.path);
    ASSERT_EQ(written.status, 0) << written.err;
    EXPECT_EQ(written.out, prefix.string() + ".png corvalo://home\n");
    EXPECT_TRUE(fs::exists(prefix.string() + ".png") && fs::exists(prefix.string() + ".json"));

    const auto full = runProgram(sample + shellQuoted(prefix.string()), folder.path, "/dev/full");
    EXPECT_EQ(full.status, 1);
    EXPECT_EQ(full.err, "ui-sample: cannot write the standard output: No space left on device\n");

    const fs::path missing = folder.path / "missing" / "sample";
    const auto nowhere = runProgram(sample + shellQuoted(missing.string()), folder.path);
    EXPECT_EQ(nowhere.status, 1);
    EXPECT_EQ(nowhere.err, "ui-sample: cannot write " + missing.string() + ".png: No such file or directory\n");
    EXPECT_FALSE(fs::exists(folder.path / "missing"));
}

}  // namespace

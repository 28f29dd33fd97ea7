// The widget host's outputs: a standard output that cannot be written, drawings whose files cannot
// be written, and drawings larger than the renderer draws.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../FileState.h"
#include "../RunProgram.h"
#include "../TemporaryFolder.h"

namespace {

namespace fs = std::filesystem;

class WidgetHostOutput : public testing::Test {
protected:
    TemporaryFolder folder;

    // Builds the command text without running it, so it can also be composed into the shell
    // scripts of the mount test.
    std::string host(const std::string& arguments) const {
        return shellQuoted(CORVALO_BINARY_DIR "/bin/widget-host") + " --containers " +
               shellQuoted((folder.path / "containers").string()) + " " + arguments;
    }
    ProgramRun run(const std::string& arguments, const std::string& stdoutTo = {}) const {
        // Runs in the temporary folder; a non-empty stdoutTo sends the standard output to that
        // path instead of capturing it.
        return runProgram(host(arguments), folder.path, stdoutTo);
    }
    std::vector<std::string> namesIn(const fs::path& where) const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(where)) names.push_back(entry.path().filename().string());
        // Sorting makes the listing independent of the order in which the directory is read.
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(WidgetHostOutput, EveryCommandFailsWhenStandardOutputCannotBeWritten) {
    const fs::path png = folder.path / "widget.png";
    const std::string commands[] = {"placeholder", "snapshot", "timeline", "describe",
                                    "render --family small --scheme light --scale 1 --out " + shellQuoted(png.string()),
                                    "gallery --scale 1 --out " + shellQuoted((folder.path / "gallery").string()), "tap"};
    for (const std::string& command : commands) {
        SCOPED_TRACE(command);
        // Each command first succeeds with a normal standard output, so the later failure comes
        // only from /dev/full, where every write fails with ENOSPC. Commands that also write image
        // files must still report the failure and exit 1.
        ASSERT_EQ(run(command).status, 0);
        const auto full = run(command, "/dev/full");
        EXPECT_EQ(full.status, 1);
        EXPECT_EQ(full.err, "widget-host: cannot write the standard output: No space left on device\n");
    }
}

TEST_F(WidgetHostOutput, ADrawingThatCannotBeWrittenNamesTheCauseAndLeavesNothing) {
    const fs::path missing = folder.path / "missing";
    const auto render = run("render --family small --scheme light --out " + shellQuoted((missing / "widget.png").string()));
    EXPECT_EQ(render.status, 1);
    EXPECT_EQ(render.err, "widget-host: cannot write " + (missing / "widget.png").string() + ": No such file or directory\n");
    const fs::path tree = missing / "widget.json";
    // Here the image path is writable but the tree path is not, and the whole render fails, naming
    // the tree's path.
    const auto withTree = run("render --family small --scheme light --out " + shellQuoted((folder.path / "widget.png").string()) +
                              " --tree " + shellQuoted(tree.string()));
    EXPECT_EQ(withTree.status, 1);
    EXPECT_EQ(withTree.err, "widget-host: cannot write " + tree.string() + ": No such file or directory\n");
    // Neither failed render created the missing folder.
    EXPECT_FALSE(fs::exists(missing));
    // The gallery makes its folder, but not inside a file.
    writeBytes(folder.path / "file", "not a folder");
    // The gallery creates its own folder, but not below a regular file, which gives ENOTDIR.
    const auto gallery = run("gallery --out " + shellQuoted((folder.path / "file" / "gallery").string()));
    EXPECT_EQ(gallery.status, 1);
    EXPECT_NE(gallery.err.find("Not a directory"), std::string::npos) << gallery.err;
}

TEST_F(WidgetHostOutput, AFullOrReadOnlyDiskKeepsTheDrawingThatWasThere) {
    if (!canMountPrivately()) GTEST_SKIP() << "no private mounts on this system";
    const fs::path disk = folder.path / "disk";
    fs::create_directory(disk);
    const fs::path png = disk / "widget.png";
    // A drawing that fits, then one at scale 3 that does not: 16 KiB hold the small one only
    // (about 7 KB against 25 KB).
    const std::string small = host("render --family small --scheme light --scale 1 --out " + shellQuoted(png.string()));
    const std::string large = host("render --family medium --scheme dark --scale 3 --out " + shellQuoted(png.string()));
    // Keeps the first drawing outside the mount so that cmp can compare it after the second write
    // fails.
    const std::string keep = "cp " + shellQuoted(png.string()) + " " + shellQuoted((folder.path / "first.png").string());
    const std::string listing = "ls -A " + shellQuoted(disk.string()) + " >&2";
    const struct {
        const char* name;
        std::string script;
        const char* reason;
    } cases[] = {
        {"full", small + " && " + keep + " && " + large + "; status=$?; " + listing + "; cmp " +
                     shellQuoted(png.string()) + " " + shellQuoted((folder.path / "first.png").string()) + " >&2 && exit $status",
         "No space left on device"},
        {"read-only", small + " && " + keep + " && mount -o remount,ro " + shellQuoted(disk.string()) + " && " + large +
                          "; status=$?; " + listing + "; cmp " + shellQuoted(png.string()) + " " +
                          shellQuoted((folder.path / "first.png").string()) + " >&2 && exit $status",
         "Read-only file system"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The scripts run inside a private 16 KiB mount on the disk folder.
        const auto result = runProgram(inPrivateMount(disk, "size=16k", c.script), folder.path);
        // Exit 1 comes from the failed large render, which the script passes on only after cmp
        // succeeds.
        EXPECT_EQ(result.status, 1);
        // The error, then the folder's listing (the first drawing only), and no difference from it.
        EXPECT_EQ(result.err, "widget-host: cannot write " + png.string() + ": " + c.reason + "\nwidget.png\n");
    }
}

TEST_F(WidgetHostOutput, RefusesDrawingsLargerThanTheRendererDraws) {
    const fs::path png = folder.path / "widget.png";
    const struct {
        const char* options;
        const char* refusal;  // nullptr: drawn
    } cases[] = {
        {"--size 1400x158 --scale 3", "1400x158 points at scale 3 are 4200x474 pixels; the widget is drawn at most 4096 pixels a side"},
        {"--size 158x2000 --scale 2.5", "158x2000 points at scale 2.5 are 395x5000 pixels; the widget is drawn at most 4096 pixels a side"},
        {"--size 2000x10 --scale 2.048", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options);
        fs::remove(png);
        const auto result = run(std::string("render --family small --scheme light ") + c.options + " --out " + shellQuoted(png.string()));
        if (c.refusal) {
            // A refusal is a usage error with exit 2, and it happens before any file is written.
            EXPECT_EQ(result.status, 2);
            EXPECT_TRUE(result.err.starts_with("widget-host: render: " + std::string(c.refusal) + "\n")) << result.err;
            EXPECT_FALSE(fs::exists(png));
        } else {
            EXPECT_EQ(result.status, 0) << result.err;
            EXPECT_TRUE(fs::exists(png));
        }
    }
}

}  // namespace

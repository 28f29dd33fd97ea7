/*
 * Tests replaceFile, which writes a file through a given writer or string. It either leaves the
 * whole new contents at the path, or reports a reason and leaves the path and its folder as they
 * were, with no stray files. Failures come from the path itself, from a writer returning false,
 * and from a file-size limit that makes writes fail as a full disk would. A last test runs the
 * defaults tool with its standard output on /dev/full and expects status 1 and one error line.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "../../FileState.h"
#include "../../RunProgram.h"
#include "../../TemporaryFolder.h"
#include "foundation/ProgramOutput.h"

namespace {

namespace fs = std::filesystem;

// The names in a folder, hidden ones included.
std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    // Sorted so that comparisons do not depend on the order in which the directory lists its
    // entries.
    std::sort(names.begin(), names.end());
    return names;
}

TEST(ReplaceFile, WritesWholeFilesOrLeavesThePathAsItWas) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& folder)> before;
        std::string target;  // within the folder
        std::function<bool(std::FILE*)> write;
        std::optional<std::string> reason;  // nothing: the file holds "new contents"
    };
    auto writes = [](std::FILE* stream) { return std::fputs("new contents", stream) >= 0; };
    auto oldFile = [](const fs::path& folder) { writeBytes(folder / "out.txt", "old contents"); };
    const Case cases[] = {
        {"a new file", [](const fs::path&) {}, "out.txt", writes, std::nullopt},
        {"over a file", oldFile, "out.txt", writes, std::nullopt},
        {"in a folder that is missing", [](const fs::path&) {}, "missing/out.txt", writes, "No such file or directory"},
        {"in a folder that is a file", oldFile, "out.txt/inner.txt", writes, "Not a directory"},
        {"over a folder", [](const fs::path& folder) { fs::create_directory(folder / "out.txt"); }, "out.txt", writes,
         "Is a directory"},
        {"a writer that fails half way", oldFile, "out.txt",
         [](std::FILE* stream) { return std::fputs("new", stream) >= 0 && false; }, "the contents could not be made"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryFolder folder;
        c.before(folder.path);
        // Taken to show that a failed replace leaves no temporary file behind in the folder.
        const auto before = namesIn(folder.path);
        const FileState target = FileState::of(folder.path / c.target);
        const auto reason = foundation::replaceFile(folder.path / c.target, c.write);
        if (!c.reason) {
            // The message after << is built only when the assertion fails, and then reason holds a
            // value to dereference.
            ASSERT_EQ(reason, std::nullopt) << *reason;
            EXPECT_EQ(readBytes(folder.path / c.target), "new contents");
            EXPECT_EQ(namesIn(folder.path), std::vector<std::string>{"out.txt"});
        } else {
            EXPECT_EQ(reason, c.reason);
            EXPECT_EQ(FileState::of(folder.path / c.target), target);
            EXPECT_EQ(namesIn(folder.path), before);
        }
    }
}

TEST(ReplaceFile, AFileSystemThatRefusesTheBytesHalfWayLeavesTheOldFile) {
    // The file-size limit makes every write past 4 KiB fail as a full disk would.
    TemporaryFolder folder;
    writeBytes(folder.path / "out.bin", "old contents");
    const FileState before = FileState::of(folder.path / "out.bin");
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Past the limit the kernel sends SIGXFSZ, which would end the test process; ignoring it makes
    // the write fail with EFBIG instead.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered, so setrlimit can raise it back to saved afterwards.
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const auto reason = foundation::replaceFile(folder.path / "out.bin", std::string(1 << 20, 'x'));
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_EQ(reason, std::string(std::strerror(EFBIG)));
    EXPECT_EQ(FileState::of(folder.path / "out.bin"), before);
    EXPECT_EQ(namesIn(folder.path), std::vector<std::string>{"out.bin"});
}

TEST(DefaultsToolOutput, ReadFailsWhenStandardOutputCannotBeWritten) {
    TemporaryFolder folder;
    const std::string defaults = shellQuoted(CORVALO_BINARY_DIR "/bin/defaults") + " --containers " +
                                 shellQuoted((folder.path / "containers").string());
    ASSERT_EQ(runProgram(defaults + " write group.test key value", folder.path).status, 0);
    // Writes to /dev/full fail with ENOSPC, so the tool's report of a failed write can be checked.
    const auto run = runProgram(defaults + " read group.test key", folder.path, "/dev/full");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "defaults: cannot write the standard output: No space left on device\n");
}

}  // namespace

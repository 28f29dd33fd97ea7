/*
 * Runs the built Corvalo program with its containers in a temporary folder for three argument
 * sets: first with normal output, which must exit 0, then with standard output going to /dev/full.
 */
#include <gtest/gtest.h>

#include <string>

#include "../RunProgram.h"
#include "../TemporaryFolder.h"

namespace {

TEST(CorvaloOutput, FailsWhenStandardOutputCannotBeWritten) {
    TemporaryFolder folder;
    const std::string corvalo = "env APP_GROUP_CONTAINERS=" + shellQuoted((folder.path / "containers").string()) + " " +
                                shellQuoted(CORVALO_BINARY_DIR "/bin/Corvalo");
    for (const char* arguments : {"", "--open-url corvalo://home", "--help"}) {
        SCOPED_TRACE(arguments);
        ASSERT_EQ(runProgram(corvalo + " " + arguments, folder.path).status, 0);
        // Every write to /dev/full fails with "No space left on device", so the program must exit
        // 1 and report that error as its last line.
        const auto full = runProgram(corvalo + " " + arguments, folder.path, "/dev/full");
        EXPECT_EQ(full.status, 1);
        EXPECT_TRUE(full.err.ends_with("Corvalo: cannot write the standard output: No space left on device\n")) << full.err;
    }
}

}  // namespace

#include <gtest/gtest.h>

#include <string>

#include "../RunProgram.h"
#include "../TemporaryFolder.h"

namespace {

// The extension exports `main` and nothing else: the host finds it by that name, and no symbol of
// the widget's code can clash with, or be taken for, one of the host's.
TEST(ExtensionExports, OnlyMain) {
    TemporaryFolder folder;
    const auto symbols = runProgram("nm -D --defined-only --format=posix " +
                                        shellQuoted(CORVALO_BINARY_DIR "/bin/CorvaloWidgetExtension.so") + " | cut -d' ' -f1",
                                    folder.path);
    ASSERT_EQ(symbols.status, 0) << symbols.err;
    EXPECT_EQ(symbols.out, "main\n");
}

}  // namespace

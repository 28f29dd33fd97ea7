#pragma once
// Snapshot tests of views, for GoogleTest:
//
//     TEST(PrimitiveSnapshots, shapes) {
//         EXPECT_TRUE(ui::matchesSnapshot(view, {.size = {158, 158}}));
//     }
//
// The reference of a test lives beside its source file, in
// `__Snapshots__/<SuiteName>/<test>.<family>-<scheme>.png` (family and scheme of the options'
// environment; `<test>-<name>` when the options name the snapshot), with the laid-out tree as JSON
// in the `.json` file of the same name. Both must match: the image exactly, unless the options
// allow a per-channel tolerance and say why.
// - No reference: it is written and the test fails (run again to compare).
// - A mismatch: the actual image and JSON and an image of the differences are written to
//   `$SNAPSHOT_ARTIFACTS` (else `__Artifacts__` in the working directory, the build folder for
//   ctest), and the failure names both paths.
// - SNAPSHOT_TESTING_RECORD chooses what is recorded: `missing` (the default) only missing
//   references, `failed` also replaces references that do not match, `all` rewrites every
//   reference (and fails), `never` writes no reference at all (scripts/test and CI).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ui/Snapshot.h"

namespace ui {

inline ::testing::AssertionResult matchesSnapshot(const View& view, const SnapshotOptions& options = {},
                                                  const char* file = __builtin_FILE()) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    auto clean = [](std::string s) {
        for (auto& c : s)
            if (c == '/' || c == '\\' || c == ' ') c = '_';
        return s;
    };
    std::string suite = info ? clean(info->test_suite_name()) : "Snapshots";
    std::string test = info ? clean(info->name()) : "snapshot";
    auto directory = std::filesystem::path(file).parent_path() / "__Snapshots__" / suite;
    SnapshotOutcome outcome = verifySnapshot(view, options, directory, snapshotBaseName(test, options), suite);
    if (outcome.matched) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << outcome.message;
}

}  // namespace ui

#pragma once
// Comparing a view's drawing with a recorded reference; SnapshotTesting.h puts it into GoogleTest
// and tells how references are kept.
#include <filesystem>
#include <string>

#include "ui/View.h"

namespace ui {

struct SnapshotOptions {
    Size size{158, 158};
    Environment environment{};
    std::string name;             // tells apart several snapshots of one test
    int tolerance = 0;            // largest difference allowed in any colour channel (0-255)
    std::string toleranceReason;  // required with a tolerance
};

struct SnapshotOutcome {
    bool matched = false;
    std::string message;
};

// Compares `view` with the reference `<directory>/<baseName>.png` and `.json`, recording as the
// mode says.
SnapshotOutcome verifySnapshot(const View& view, const SnapshotOptions& options, const std::filesystem::path& directory,
                               const std::string& baseName, const std::string& artifactsGroup);

// `<test>.<family>-<scheme>` for the options.
std::string snapshotBaseName(const std::string& test, const SnapshotOptions& options);

}  // namespace ui

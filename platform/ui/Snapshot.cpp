/*
 * Renders the view, then compares its image pixel by pixel, within the options' per-channel
 * tolerance, and its laid-out tree as JSON against the reference files. The environment variable
 * read by recordMode decides whether missing, mismatching or all references are rewritten. On a
 * mismatch, the actual PNG, the actual JSON and a difference image go to an artifacts folder, and
 * the failure message names them. Every recording path reports the test as failed.
 */
#include "ui/Snapshot.h"

#include <cairo.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "ui/Render.h"

namespace ui {

namespace {

enum class RecordMode { all, failed, missing, never };

// An unset or unrecognised value selects missing.
RecordMode recordMode() {
    const char* value = std::getenv("SNAPSHOT_TESTING_RECORD");
    std::string mode = value ? value : "";
    if (mode == "all") return RecordMode::all;
    if (mode == "failed") return RecordMode::failed;
    if (mode == "never") return RecordMode::never;
    return RecordMode::missing;
}

// An empty variable counts as unset.
std::filesystem::path artifactsRoot() {
    const char* value = std::getenv("SNAPSHOT_ARTIFACTS");
    if (value && *value) return value;
    return std::filesystem::current_path() / "__Artifacts__";
}

// The four system families get short names; any other family falls back to toString.
const char* familyName(WidgetFamily family) {
    switch (family) {
        case WidgetFamily::systemSmall: return "small";
        case WidgetFamily::systemMedium: return "medium";
        case WidgetFamily::systemLarge: return "large";
        case WidgetFamily::systemExtraLarge: return "extraLarge";
        default: return toString(family);
    }
}

// Reports whether the stream is still good after the write.
bool writeText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    return bool(out);
}

// Gives nullopt only when the file cannot be opened.
std::optional<std::string> readText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The largest absolute difference over the four 8-bit channels; e.g. 0xFF102030 against 0xFF102838
// gives max(0, 0, 8, 8) = 8.
int channelDifference(std::uint32_t a, std::uint32_t b) {
    int most = 0;
    for (int shift = 0; shift < 32; shift += 8)
        most = std::max(most, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
    return most;
}

// Red where the images differ (brighter for larger differences), the reference faded elsewhere.
Bitmap differenceImage(const Bitmap& expected, const Bitmap& actual, int tolerance, long& differing) {
    // Covers both sizes; a pixel outside either image counts as difference 255, so any tolerance
    // below 255 marks it differing.
    int w = std::max(expected.width(), actual.width()), h = std::max(expected.height(), actual.height());
    Bitmap out(w, h);
    auto* data = cairo_image_surface_get_data(out.surface());
    int stride = cairo_image_surface_get_stride(out.surface());
    differing = 0;
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
        for (int x = 0; x < w; ++x) {
            bool inBoth = x < expected.width() && y < expected.height() && x < actual.width() && y < actual.height();
            std::uint32_t e = expected.pixel(x, y), a = actual.pixel(x, y);
            int d = inBoth ? channelDifference(e, a) : 255;
            if (d > tolerance) {
                ++differing;
                // Red is at least 128 so that small differences stay visible: d = 10 gives 128, d
                // = 200 gives 200.
                std::uint32_t red = std::uint32_t(std::max(128, d));
                row[x] = 0xFF000000u | (red << 16);
            } else {
                // Alpha and the average of the three colour channels are quartered; e.g.
                // 0xFF6090C0 gives alpha 63 and grey (96 + 144 + 192) / 3 / 4 = 36.
                std::uint32_t alpha = ((e >> 24) & 0xFF) / 4;
                std::uint32_t grey = (((e >> 16) & 0xFF) + ((e >> 8) & 0xFF) + (e & 0xFF)) / 3 / 4;
                row[x] = (alpha << 24) | (grey << 16) | (grey << 8) | grey;
            }
        }
    }
    // Needed because the pixels were written straight into the surface's memory.
    cairo_surface_mark_dirty(out.surface());
    return out;
}

}  // namespace

// E.g. test "shapes", name "wide" and systemMedium give "shapes-wide.medium-" followed by the
// scheme's string.
std::string snapshotBaseName(const std::string& test, const SnapshotOptions& options) {
    std::string base = test;
    if (!options.name.empty()) base += "-" + options.name;
    return base + "." + familyName(options.environment.widgetFamily) + "-" + toString(options.environment.colorScheme);
}

SnapshotOutcome verifySnapshot(const View& view, const SnapshotOptions& options, const std::filesystem::path& directory,
                               const std::string& baseName, const std::string& artifactsGroup) {
    // Checked before rendering, so a tolerance without a reason writes no file.
    if (options.tolerance > 0 && options.toleranceReason.empty())
        return {false, "A snapshot tolerance needs a reason (SnapshotOptions::toleranceReason)"};
    const RecordMode mode = recordMode();
    Rendering rendering = renderView(view, options.environment, options.size);
    const std::string json = toJSON(rendering.layout).dump(2) + "\n";
    const auto png = directory / (baseName + ".png");
    const auto jsonPath = directory / (baseName + ".json");

    // Returns matched = false even when both files were written, so recording always fails the
    // test.
    auto record = [&](const std::string& why) -> SnapshotOutcome {
        std::error_code ec;
        std::filesystem::create_directories(directory, ec);
        if (!rendering.image.writePNG(png.string()) || !writeText(jsonPath, json))
            return {false, "Could not record the snapshot " + png.string()};
        return {false, why + ": recorded " + png.string() + " and its .json; run the test again to compare"};
    };

    std::error_code ec;
    // An error from exists counts as no reference.
    const bool exists = std::filesystem::exists(png, ec);
    if (!exists) {
        if (mode == RecordMode::never)
            return {false, "No reference snapshot " + png.string() + " (SNAPSHOT_TESTING_RECORD=never)"};
        return record("No reference snapshot was found");
    }
    // Rewrites even references that would match.
    if (mode == RecordMode::all) return record("SNAPSHOT_TESTING_RECORD=all");

    auto expected = Bitmap::readPNG(png.string());
    auto expectedJson = readText(jsonPath);
    long differing = 0;
    std::optional<Bitmap> difference;
    bool imageMatches = false;
    if (expected) {
        // Counts only pixels beyond the tolerance; the difference image is made whenever the
        // reference PNG could be read, even if the JSON is missing.
        difference = differenceImage(*expected, rendering.image, options.tolerance, differing);
        imageMatches = differing == 0;
    }
    bool jsonMatches = false;
    if (expectedJson) {
        // Parsed without exceptions; unparsable JSON is a mismatch, and comparing parsed values
        // ignores formatting.
        auto parsed = nlohmann::json::parse(*expectedJson, nullptr, false);
        jsonMatches = !parsed.is_discarded() && parsed == toJSON(rendering.layout);
    }
    if (imageMatches && jsonMatches) return {true, ""};

    // Artifacts are grouped by artifactsGroup, so equal base names in different groups do not
    // overwrite each other.
    const auto artifacts = artifactsRoot() / artifactsGroup;
    std::filesystem::create_directories(artifacts, ec);
    const auto actualPng = artifacts / (baseName + ".png");
    const auto actualJson = artifacts / (baseName + ".json");
    const auto differencePng = artifacts / (baseName + ".difference.png");
    rendering.image.writePNG(actualPng.string());
    writeText(actualJson, json);
    std::ostringstream message;
    message << "Snapshot " << baseName << " does not match:";
    if (!expected)
        message << " the reference image cannot be read;";
    else if (!imageMatches)
        message << " " << differing << " pixels differ (" << expected->width() << "x" << expected->height()
                << " expected, " << rendering.image.width() << "x" << rendering.image.height() << " drawn);";
    if (!expectedJson)
        message << " the reference layout " << jsonPath.string() << " is missing;";
    else if (!jsonMatches)
        message << " the laid-out tree differs;";
    message << "\n  reference: " << png.string() << " (and .json)\n  actual:    " << actualPng.string()
            << " (and .json)";
    // The difference path is named only if its PNG was written.
    if (difference && difference->writePNG(differencePng.string()))
        message << "\n  difference: " << differencePng.string();
    // Artifacts are written first, so the mismatch stays inspectable after the reference is
    // replaced.
    if (mode == RecordMode::failed) {
        auto recorded = record("SNAPSHOT_TESTING_RECORD=failed");
        message << "\n  " << recorded.message;
    }
    return {false, message.str()};
}

}  // namespace ui

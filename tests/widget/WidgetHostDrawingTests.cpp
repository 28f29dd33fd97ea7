/*
 * Runs the built widget-host program as a shell command against a fresh temporary store and checks
 * what it draws, prints and refuses. A test first writes a widget record into the shared store
 * with store(). It then calls host(), which quotes the command, reads standard input from
 * /dev/null, sends both outputs to files in the temporary folder, and returns the exit status with
 * both texts. Render checks read the PNG back for its pixel size and corner opacity, and parse the
 * --tree JSON dump for text and frames. translatedExtension copies the built extension beside a
 * string table so that the language checks can load it through --extension.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "../TemporaryFolder.h"
#include "foundation/AppGroup.h"
#include "foundation/UserDefaults.h"
#include "ui/Render.h"
#include "widget/LoadWidgetData.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Wraps the argument in single quotes for the shell and replaces each embedded single quote with
// '\'' (close, escaped quote, reopen), so that a path with spaces or quotes arrives as one word;
// for example it's becomes 'it'\''s'.
std::string quoted(const std::string& arg) {
    std::string q = "'";
    for (char c : arg) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// The pet name occurs only in the stored record, so finding it in a tree dump tells a drawing of
// this record from a placeholder drawing.
const char* sampleRecord = R"({"selectedPetId": "p1", "petName": "Biscuit", "petType": "DOG", "theme": "auto",
    "lastUpdated": "", "events": [{"id": "e1", "title": "Walk", "type": "EXERCISE", "time": "08:00",
    "petName": "Biscuit", "isCompleted": false}]})";

class WidgetHostDrawing : public testing::Test {
protected:
    TemporaryFolder folder;
    // Members are initialised in declaration order, so folder exists before this path is built
    // from it; the store and the host's --containers both point here.
    fs::path containers = folder.path / "containers";

    struct Result {
        // Stays -1 when the child did not exit normally, because WIFEXITED is then false.
        int status = -1;
        std::string out, err;
    };
    // The host on the built extension (or `extension`), with the test's own store.
    Result host(const std::string& arguments, const std::string& extension = {}) {
        // Every call reuses the same two files, so each capture overwrites the previous one.
        const auto out = folder.path / "out", err = folder.path / "err";
        std::string command = quoted(CORVALO_BINARY_DIR "/bin/widget-host") + " --containers " + quoted(containers.string());
        if (!extension.empty()) command += " --extension " + quoted(extension);
        // The arguments are appended unquoted, so callers must quote any path inside them; the
        // empty standard input keeps the child from waiting for input.
        command += " " + arguments + " </dev/null >" + quoted(out.string()) + " 2>" + quoted(err.string());
        // std::system returns a wait status, which WIFEXITED and WEXITSTATUS decode into the
        // program's exit code.
        const int raw = std::system(command.c_str());
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readBytes(out), readBytes(err)};
    }
    void store(const char* record) {
        // The override lasts only for this scope, so the suite is opened and written inside it;
        // the record then lands in the folder the host is given.
        foundation::AppGroupContainersOverride override(containers);
        auto suite = foundation::UserDefaults::suite(corvalo::widgetAppGroup);
        // A fatal assertion in a helper returns only from store(); the test is marked failed but
        // the caller goes on running.
        ASSERT_TRUE(suite->setString(corvalo::widgetDataKey, record)) << suite->lastError();
    }
    static std::pair<int, int> pixels(const fs::path& png) {
        // A missing or unreadable image yields {0, 0}, so it fails the size comparison instead of
        // being dereferenced.
        auto image = ui::Bitmap::readPNG(png.string());
        return image ? std::pair{image->width(), image->height()} : std::pair{0, 0};
    }
    // A copy of the extension beside a string table, as a translated extension would ship.
    fs::path translatedExtension(const std::string& language, const std::string& table) {
        // copy_file with default options throws if the destination already exists, so this is
        // called at most once per test.
        const fs::path bundle = folder.path / "bundle";
        fs::create_directories(bundle / (language + ".lproj"));
        fs::copy_file(CORVALO_BINARY_DIR "/bin/CorvaloWidgetExtension.so", bundle / "CorvaloWidgetExtension.so");
        writeBytes(bundle / (language + ".lproj") / "Localizable.strings", table);
        return bundle / "CorvaloWidgetExtension.so";
    }
};

TEST_F(WidgetHostDrawing, RendersAnEntryAtTheFamilysSizeAndScale) {
    store(sampleRecord);
    struct Case {
        std::string options;
        std::pair<int, int> pixels;
    };
    // The default scale works out to 3: the small family is 158 points a side, giving 474, and the
    // medium is 338x158, giving 1014x474. Scale 2 gives 676x316, and --size 100x50 at 1.5 gives
    // 150x75.
    for (const Case& c : {Case{"--family small --scheme light", {474, 474}}, Case{"--family medium --scheme dark", {1014, 474}},
                          Case{"--family medium --scheme light --scale 2", {676, 316}},
                          Case{"--family small --scheme dark --size 100x50 --scale 1.5", {150, 75}},
                          Case{"--family small --scheme light --request placeholder", {474, 474}}}) {
        SCOPED_TRACE(c.options);
        const fs::path png = folder.path / "widget.png", tree = folder.path / "widget.json";
        // Removing the previous case's image keeps a stale file from passing the size check.
        fs::remove(png);
        const auto result = host("render " + c.options + " --out " + quoted(png.string()) + " --tree " + quoted(tree.string()));
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(pixels(png), c.pixels);
        const Json said = Json::parse(result.out);
        EXPECT_EQ(said["widgetURL"], "corvalo://home");
        EXPECT_EQ(said["image"], png.string());
        const std::string dump = readBytes(tree);
        // A placeholder request draws the default record, so the stored pet name must be absent;
        // any other request must show it.
        const bool placeholder = c.options.find("placeholder") != std::string::npos;
        EXPECT_EQ(dump.find("\"Biscuit\"") != std::string::npos, !placeholder) << "the stored record, but in placeholders";
    }
}

TEST_F(WidgetHostDrawing, BadUsageIsRefusedWithAReason) {
    // Appended to most cases so that the missing --out is not the reason reported, except where
    // that is the point.
    const std::string out = " --out " + quoted((folder.path / "x.png").string());
    struct Case {
        std::string arguments;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"render --family small --scheme light", "--out is required"},
        {"render --scheme light" + out, "--family is required"},
        {"render --family large --scheme light" + out, "does not support the large family"},
        {"render --family tiny --scheme light" + out, "unknown family tiny"},
        {"render --family small --scheme sepia" + out, "unknown scheme sepia"},
        {"render --family small --scheme light --request preview" + out, "unknown request preview"},
        {"render --family small --scheme light --scale 0" + out, "--scale"},
        {"render --family small --scheme light --scale 3x" + out, "--scale"},
        {"render --family small --scheme light --size 0x50" + out, "--size"},
        {"render --family small --scheme light --size 158" + out, "--size"},
        {"render --family small --family medium --scheme light" + out, "--family given twice"},
        {"render --family small --scheme light --colour red" + out, "unknown option --colour"},
        {"render --family small --scheme light --out", "--out needs a value"},
        {"gallery", "--out is required"},
        {"tap --family", "--family needs a value"},
        {"describe --verbose", "describe takes only --language"},
    };
    // Each bad usage must exit with 2, name its reason on the error output and print nothing on
    // the standard output.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const auto result = host(c.arguments);
        EXPECT_EQ(result.status, 2);
        EXPECT_NE(result.err.find(c.reason), std::string::npos) << result.err;
        EXPECT_TRUE(result.out.empty());
    }
    // No refused command created the image, so refusal happens before any drawing is written.
    EXPECT_FALSE(fs::exists(folder.path / "x.png"));
}

TEST_F(WidgetHostDrawing, AFileThatCannotBeWrittenFails) {
    // A folder that does not exist gives exit 1, a run-time failure, unlike the 2 given for bad
    // usage.
    const auto result = host("render --family small --scheme light --out " + quoted((folder.path / "no/such/folder/x.png").string()));
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("cannot write"), std::string::npos) << result.err;
}

TEST_F(WidgetHostDrawing, TheGalleryHoldsEveryFamilySchemeAndRequest) {
    store(sampleRecord);
    const fs::path gallery = folder.path / "gallery";
    const auto result = host("gallery --scale 1 --out " + quoted(gallery.string()));
    ASSERT_EQ(result.status, 0) << result.err;
    const Json index = Json::parse(readBytes(gallery / "index.json"));
    // The index must list 12 items, and the set below proves they are 12 distinct
    // family-scheme-request combinations.
    ASSERT_EQ(index.size(), 12u);
    std::set<std::string> seen;
    for (const auto& item : index) {
        seen.insert(item["family"].get<std::string>() + "-" + item["scheme"].get<std::string>() + "-" +
                    item["request"].get<std::string>());
        const auto size = pixels(gallery / item["image"].get<std::string>());
        // At --scale 1, pixels equal points: 158x158 for small and 338x158 for medium.
        EXPECT_EQ(size, item["family"] == "small" ? std::pair(158, 158) : std::pair(338, 158)) << item["image"];
        EXPECT_TRUE(fs::exists(gallery / item["tree"].get<std::string>()));
    }
    EXPECT_EQ(seen.size(), 12u);
    EXPECT_TRUE(seen.contains("medium-dark-placeholder"));
    const std::string html = readBytes(gallery / "index.html");
    // Image file names follow the family-scheme-request pattern that the set keys use.
    EXPECT_NE(html.find("small-light-timeline.png"), std::string::npos);
}

TEST_F(WidgetHostDrawing, ATapOpensTheWidgetsURLInTheApplication) {
    // Without --app, a tap only prints the widget's URL and a newline.
    const auto tap = host("tap --family medium");
    ASSERT_EQ(tap.status, 0) << tap.err;
    EXPECT_EQ(tap.out, "corvalo://home\n");

    // An application that writes down the arguments it was given, one a line.
    const fs::path app = folder.path / "app", said = folder.path / "arguments";
    // The script writes each argument on its own line and exits with 7, so the expected status
    // shows that the host passes back the application's own status.
    writeBytes(app, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > " + quoted(said.string()) + "\nexit 7\n");
    // Gives the owner read, write and execute rights, so the shell can run the script.
    fs::permissions(app, fs::perms::owner_all);
    const auto opened = host("tap --app " + quoted(app.string()));
    EXPECT_EQ(opened.status, 7) << "the application's exit status";
    EXPECT_EQ(readBytes(said), "--containers\n" + containers.string() + "\n--launch-url\ncorvalo://home\n")
        << "a tap launches the application by the URL";

    // An application that cannot be run gives exit 1 and a reason on the error output.
    const auto missing = host("tap --app " + quoted((folder.path / "no-such-app").string()));
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("cannot run"), std::string::npos) << missing.err;
}

// Content wider than the widget neither moves nor reshapes it: the entry is laid out in the
// family's size, and what does not fit is cut off by the widget's rounded shape.
TEST_F(WidgetHostDrawing, ContentThatDoesNotFitIsClippedInsideTheWidgetsShape) {
    // A record with no events and one task whose assignee is very long. In the medium row that
    // trailing text is fixed-size, so the laid-out tree overflows the widget's width.
    store(R"({"selectedPetId": "p1", "petName": "Biscuit", "petType": "RABBIT", "petAge": "3 years", "theme": "auto",
        "lastUpdated": "", "events": [],
        "tasks": [{"id": "t1", "title": "Brush", "taskType": "GROOMING", "dueTime": "08:00",
                   "assigneeName": "Alexandra Konstantinopoulou-Papadimitriou and the whole family", "priority": "HIGH"}]})");
    for (const char* family : {"medium", "small"}) {
        SCOPED_TRACE(family);
        const fs::path png = folder.path / "widget.png", tree = folder.path / "widget.json";
        const auto result = host(std::string("render --scale 1 --scheme light --family ") + family + " --out " +
                                 quoted(png.string()) + " --tree " + quoted(tree.string()));
        ASSERT_EQ(result.status, 0) << result.err;
        const Json root = Json::parse(readBytes(tree));
        const double width = family == std::string("small") ? 158 : 338;
        EXPECT_EQ(root["frame"], Json::array({0.0, 0.0, width, 158.0})) << "the root is the widget's own frame";
        double widest = 0;
        // std::function lets the lambda call itself. Frames are [x, y, width, height], so index 2
        // is the width.
        std::function<void(const Json&)> visit = [&](const Json& node) {
            widest = std::max(widest, node["frame"][2].get<double>());
            for (const auto& child : node.value("children", Json::array())) visit(child);
        };
        visit(root);
        // Only the medium family is required to overflow; for small, only the clipping checks
        // below apply.
        if (width == 338) {
            EXPECT_GT(widest, width) << "the medium row's assignee keeps its whole width: this record overflows";
        }

        auto image = ui::Bitmap::readPNG(png.string());
        ASSERT_TRUE(image);
        const int w = image->width(), h = image->height();
        // The top byte of each pixel is read as its opacity. Each of the four corners must be
        // fully transparent, cut off by the rounded shape, while each edge midpoint is fully
        // opaque. The overflow therefore neither shrinks nor shifts the background.
        for (auto [x, y] : {std::pair{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}})
            EXPECT_EQ(image->pixel(x, y) >> 24, 0u) << "a rounded corner at " << x << "," << y;
        for (auto [x, y] : {std::pair{0, h / 2}, {w - 1, h / 2}, {w / 2, 0}, {w / 2, h - 1}})
            EXPECT_EQ(image->pixel(x, y) >> 24, 255u) << "the background reaches the edge at " << x << "," << y;
    }
}

TEST_F(WidgetHostDrawing, LocalizableTextsFollowTheLanguage) {
    // The German table translates the placeholder's prompt and the display name, but not the
    // description.
    const auto extension = translatedExtension(
        "de", "\"Add a pet to get started\" = \"Füge ein Haustier hinzu\";\n\"Corvalo Schedule\" = \"Corvalo-Tagesplan\";\n");
    const fs::path tree = folder.path / "tree.json";
    const std::string render = "render --family small --scheme light --request placeholder --out " +
                               quoted((folder.path / "x.png").string()) + " --tree " + quoted(tree.string());
    ASSERT_EQ(host(render + " --language de", extension.string()).status, 0);
    EXPECT_NE(readBytes(tree).find("Füge ein Haustier hinzu"), std::string::npos);
    // With no French table, the drawn text falls back to the key itself.
    ASSERT_EQ(host(render + " --language fr", extension.string()).status, 0);
    EXPECT_NE(readBytes(tree).find("Add a pet to get started"), std::string::npos) << "no French table: the key";
    const auto describe = host("describe --language de", extension.string());
    ASSERT_EQ(describe.status, 0) << describe.err;
    EXPECT_EQ(Json::parse(describe.out)["displayName"], "Corvalo-Tagesplan");
    // The description has no German entry, so describe returns its key unchanged.
    EXPECT_EQ(Json::parse(describe.out)["description"], "View your pet's daily schedule at a glance.");
}

}  // namespace

/*
 * Tests how uikit::Image::named finds pictures in a catalogue folder. It covers which of the 1x,
 * @2x and @3x bitmaps each drawing scale draws, how a lone scaled bitmap sets the size in points,
 * stretching into a target rectangle, and which names and files give no image. The fixture gives
 * each test its own folder, chooses it before the test and clears the choice and deletes the
 * folder after, so tests never see each other's files. The last test loads every vector drawing
 * the build compiled for the widget and compares each scale's bitmap.
 */
#include <cairo.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "ImageFixtures.h"
#include "uikit/Image.h"

namespace {

namespace fs = std::filesystem;

// A catalogue folder of its own for each test; the chosen folder is reset afterwards.
class AssetCatalogue : public ::testing::Test {
protected:
    void SetUp() override {
        // The test name in the path keeps the folders of different tests apart, and the process id
        // keeps those of concurrent runs apart.
        folder_ = fs::temp_directory_path() /
                  ("catalogue-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(folder_);
        uikit::Image::setCatalogueDirectory(folder_.string());
    }
    void TearDown() override {
        uikit::Image::setCatalogueDirectory("");
        fs::remove_all(folder_);
    }
    void write(const std::string& file, const std::string& contents) { std::ofstream(folder_ / file) << contents; }
    // Binary mode, so the encoded bytes are written unchanged.
    void write(const std::string& file, const std::vector<std::uint8_t>& bytes) {
        std::ofstream(folder_ / file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                              static_cast<std::streamsize>(bytes.size()));
    }

    fs::path folder_;
};

// An opaque side×side square of one colour, encoded as PNG.
std::vector<std::uint8_t> square(int side, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return fixtures::png(fixtures::filled(side, side, r, g, b, 255));
}

// A 10-point picture with a different colour at each scale, to see which bitmap is drawn.
TEST_F(AssetCatalogue, DrawsTheBitmapForTheDrawingsResolution) {
    write("dot.png", square(10, 255, 0, 0));
    write("dot@2x.png", square(20, 0, 255, 0));
    write("dot@3x.png", square(30, 0, 0, 255));
    const auto image = uikit::Image::named("dot");
    ASSERT_TRUE(image);
    // The size in points comes from the 10-pixel 1x bitmap.
    EXPECT_EQ(image->size(), (uikit::ImageSize{10, 10}));
    // Colours are 32-bit ARGB pixels as the raster holds them. The cases expect 0.5 and 1 to draw
    // the 1x bitmap, 1.5 and 2 the @2x bitmap, and 3 and 4 the @3x one.
    struct Case {
        double scale;
        std::uint32_t colour;
    } const cases[] = {{1, 0xFFFF0000u}, {0.5, 0xFFFF0000u}, {1.5, 0xFF00FF00u}, {2, 0xFF00FF00u},
                       {3, 0xFF0000FFu}, {4, 0xFF0000FFu}};
    for (const auto& c : cases) EXPECT_EQ(fixtures::rasterize(*image, c.scale).at(2, 2), c.colour) << c.scale;
}

TEST_F(AssetCatalogue, UsesTheBitmapsThereAre) {
    write("large.png", square(10, 255, 0, 0));  // no @2x or @3x: the one bitmap at every scale
    write("fine@3x.png", square(30, 0, 0, 255));  // only @3x: its size in points is a third
    const auto large = uikit::Image::named("large");
    const auto fine = uikit::Image::named("fine");
    ASSERT_TRUE(large && fine);
    EXPECT_EQ(fine->size(), (uikit::ImageSize{10, 10}));
    // With only a 1x bitmap, drawing at scale 3 enlarges it; point (20,20) of the 30-pixel raster
    // lies inside the square.
    EXPECT_EQ(fixtures::rasterize(*large, 3).at(20, 20), 0xFFFF0000u);
    EXPECT_EQ(fixtures::rasterize(*fine, 1).at(5, 5), 0xFF0000FFu);
}

TEST_F(AssetCatalogue, StretchesIntoTheTargetRectangle) {
    write("half.png", fixtures::png(fixtures::redBlue(10, 10)));
    const auto image = uikit::Image::named("half");
    ASSERT_TRUE(image);
    // Stretched to 40x10, the picture's red left half covers columns 0 to 19 and its blue right
    // half columns 20 to 39, so columns 5 and 35 fall well inside each.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 40, 10);
    cairo_t* cr = cairo_create(surface);
    image->draw(cr, 0, 0, 40, 10);
    cairo_destroy(cr);
    // Cairo requires a flush after drawing before a surface's memory is read directly.
    cairo_surface_flush(surface);
    // Row 5 starts 5 strides in, because a row's stride in bytes can exceed 4 times its width.
    const auto* row = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(surface) +
                                                             5 * cairo_image_surface_get_stride(surface));
    EXPECT_EQ(row[5], 0xFFFF0000u);
    EXPECT_EQ(row[35], 0xFF0000FFu);
    cairo_surface_destroy(surface);
}

TEST_F(AssetCatalogue, NothingForMissingBrokenOrUnsafeNames) {
    write("good.png", square(4, 1, 2, 3));
    write("broken.png", std::string("\x89PNG\r\n\x1A\n", 8));
    write("empty.png", "");
    write("vector.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8"/>)");
    write("notes.txt", "not a picture");
    fs::create_directories(folder_ / "sub");
    std::ofstream(folder_ / "sub" / "inner.png", std::ios::binary) << std::string(20, 'x');

    EXPECT_TRUE(uikit::Image::named("good"));
    // Only the bare name of a decodable file loads. Names with an extension, a folder, dot parts,
    // other letter case, a scale suffix or no characters are refused. So are a file holding only a
    // PNG signature, an empty file, an SVG, a text file and junk in a subfolder.
    for (std::string_view name : {"missing", "broken", "empty", "vector", "notes", "notes.txt", "good.png", "",
                                  "sub/inner", "../good", "..", "./good", "GOOD", "good@2x"})
        EXPECT_FALSE(uikit::Image::named(name)) << name;
    // The explicit length of 6 keeps the NUL, so a name that C string functions would read as
    // "good" is still refused.
    EXPECT_FALSE(uikit::Image::named(std::string_view("good\0x", 6)));
}

TEST_F(AssetCatalogue, EnvironmentNamesTheFolderWhenNoneIsChosen) {
    write("good.png", square(4, 1, 2, 3));
    // Clears the folder the fixture chose, so the lookup can reach the picture only through
    // ASSET_CATALOGUE_DIR; the variable is unset again afterwards.
    uikit::Image::setCatalogueDirectory("");
    ::setenv("ASSET_CATALOGUE_DIR", folder_.c_str(), 1);
    EXPECT_TRUE(uikit::Image::named("good"));
    ::unsetenv("ASSET_CATALOGUE_DIR");
}

// The build compiles every vector drawing of the widget's catalogue into bitmaps at 1, 2 and 3
// pixels per point, beside the built libraries, where the catalogue looks by default.
TEST(CompiledPictures, LoadAtEveryScale) {
    ::unsetenv("ASSET_CATALOGUE_DIR");
    // With neither a chosen folder nor the variable, the lookup falls back to its default, which
    // this test expects to hold the build's bin/Assets bitmaps.
    uikit::Image::setCatalogueDirectory("");
    const fs::path built = fs::path(CORVALO_BINARY_DIR) / "bin" / "Assets";
    int pictures = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(CORVALO_SOURCE_DIR) / "widget" / "Assets")) {
        // Only .svg sources count, and each one's stem is the name looked up.
        if (entry.path().extension() != ".svg") continue;
        ++pictures;
        const std::string name = entry.path().stem().string();
        const auto picture = uikit::Image::named(name);
        ASSERT_TRUE(picture) << name;
        EXPECT_GT(picture->size().width, 0) << name;
        for (int scale = 1; scale <= 3; ++scale) {
            const auto file = built / (name + (scale == 1 ? "" : "@" + std::to_string(scale) + "x") + ".png");
            std::ifstream in(file, std::ios::binary);
            const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            // A size of {0, 0} asks for the bitmap's own size at that scale, which must equal the
            // named picture's size in points.
            const auto bitmap = uikit::Image::fromData(bytes, {0, 0}, scale);
            ASSERT_TRUE(bitmap) << file;
            EXPECT_EQ(bitmap->size(), picture->size()) << file;
            // Drawn at that scale, the picture is that bitmap.
            const auto drawn = fixtures::rasterize(*picture, scale);
            const auto own = fixtures::rasterize(*bitmap, scale);
            // Pixel-for-pixel equality shows that the named picture, drawn at this scale, is drawn
            // from this very bitmap.
            EXPECT_EQ(drawn.argb, own.argb) << file;
        }
    }
    // Ensures the loop found at least one drawing, so the test cannot pass with nothing checked.
    EXPECT_GT(pictures, 0);
}

}  // namespace

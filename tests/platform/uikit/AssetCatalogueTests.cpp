#include <cairo.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "ImageFixtures.h"
#include "uikit/Image.h"

namespace {

namespace fs = std::filesystem;

// A catalogue folder of its own for each test; the chosen folder is reset afterwards.
class AssetCatalogue : public ::testing::Test {
protected:
    void SetUp() override {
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

    fs::path folder_;
};

// Left half red, right half transparent.
const char* halfRed =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10" viewBox="0 0 100 100">)"
    R"(<rect width="50" height="100" fill="#FF0000"/></svg>)";

TEST_F(AssetCatalogue, FindsPicturesByNameAndDrawsThemAsVectors) {
    write("half.svg", halfRed);
    const auto image = uikit::Image::named("half");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), (uikit::ImageSize{10, 10}));

    // Drawn at 4 pixels per point, the edge falls exactly between pixels 19 and 20: a
    // picture kept as a vector has no blur there.
    const auto raster = fixtures::rasterize(*image, 4);
    ASSERT_EQ(raster.width, 40);
    EXPECT_EQ(raster.at(19, 20), 0xFFFF0000u);
    EXPECT_EQ(raster.at(20, 20), 0u);
    EXPECT_EQ(raster.at(0, 39), 0xFFFF0000u);
}

TEST_F(AssetCatalogue, StretchesIntoTheTargetRectangle) {
    write("half.svg", halfRed);
    const auto image = uikit::Image::named("half");
    ASSERT_TRUE(image);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 40, 10);
    cairo_t* cr = cairo_create(surface);
    image->draw(cr, 0, 0, 40, 10);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    const auto* row = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(surface) +
                                                             5 * cairo_image_surface_get_stride(surface));
    EXPECT_EQ(row[19], 0xFFFF0000u);
    EXPECT_EQ(row[20], 0u);
    cairo_surface_destroy(surface);
}

TEST_F(AssetCatalogue, SizeFromTheViewBoxWhenThePictureHasNoneOfItsOwn) {
    write("boxed.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 120 60"><rect width="1" height="1"/></svg>)");
    const auto image = uikit::Image::named("boxed");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), (uikit::ImageSize{120, 60}));
}

TEST_F(AssetCatalogue, NothingForMissingBrokenOrUnsafeNames) {
    write("good.svg", halfRed);
    write("broken.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\"");
    write("empty.svg", "");
    write("sizeless.svg", R"(<svg xmlns="http://www.w3.org/2000/svg"><rect width="1" height="1"/></svg>)");
    write("notes.txt", "not a picture");
    fs::create_directories(folder_ / "sub");
    std::ofstream(folder_ / "sub" / "inner.svg") << halfRed;

    EXPECT_TRUE(uikit::Image::named("good"));
    for (std::string_view name : {"missing", "broken", "empty", "sizeless", "notes", "notes.txt", "good.svg", "",
                                  "sub/inner", "../good", "..", "./good", "GOOD"})
        EXPECT_FALSE(uikit::Image::named(name)) << name;
    EXPECT_FALSE(uikit::Image::named(std::string_view("good\0x", 6)));
}

TEST_F(AssetCatalogue, EnvironmentNamesTheFolderWhenNoneIsChosen) {
    write("good.svg", halfRed);
    uikit::Image::setCatalogueDirectory("");
    ::setenv("ASSET_CATALOGUE_DIR", folder_.c_str(), 1);
    EXPECT_TRUE(uikit::Image::named("good"));
    ::unsetenv("ASSET_CATALOGUE_DIR");
}

}  // namespace

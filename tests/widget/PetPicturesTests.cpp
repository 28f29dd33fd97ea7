/*
 * Checks that each pet type resolves through petAssetName to a square catalogue picture. It also
 * checks that a catalogue folder holding only the cat files yields no picture for any other name.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "uikit/Image.h"
#include "widget/TypeMaps.h"

namespace {

namespace fs = std::filesystem;

const char* const petTypes[] = {"DOG", "CAT", "BIRD", "FISH", "RABBIT", "HAMSTER", "TURTLE", "SNAKE", "IGUANA"};

TEST(PetPictures, EveryPetTypeHasASquarePictureBesideTheBuiltExtension) {
    ::unsetenv("ASSET_CATALOGUE_DIR");
    uikit::Image::setCatalogueDirectory("");
    for (const char* type : petTypes) {
        const auto picture = uikit::Image::named(corvalo::petAssetName(type));
        ASSERT_TRUE(picture) << type;
        EXPECT_GT(picture->size().width, 0) << type;
        EXPECT_EQ(picture->size().width, picture->size().height) << type;
    }
}

TEST(PetPictures, ACatalogueWithoutAPictureGivesNothingForIt) {
    // The process id in the folder name keeps concurrent test runs from sharing one folder.
    const fs::path folder = fs::temp_directory_path() / ("few-pictures-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    // Copies all three scale variants of the cat picture from the build output, and overwrites
    // leftovers from an earlier run.
    for (const char* file : {"ppcat.png", "ppcat@2x.png", "ppcat@3x.png"})
        fs::copy_file(fs::path(CORVALO_BINARY_DIR) / "bin/Assets" / file, folder / file,
                      fs::copy_options::overwrite_existing);
    uikit::Image::setCatalogueDirectory(folder.string());
    EXPECT_TRUE(uikit::Image::named(corvalo::petAssetName("cat")));
    EXPECT_FALSE(uikit::Image::named(corvalo::petAssetName("dog")));
    EXPECT_FALSE(uikit::Image::named(corvalo::petAssetName("")));
    uikit::Image::setCatalogueDirectory("");
    fs::remove_all(folder);
}

}  // namespace

// Photos a broken or hostile writer leaves in the store: the avatar draws the picture of the pet
// type in their place, exactly as without a photo (or, for a JPEG cut short, what of it
// arrived), never crashes, and never writes to the store.
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "../FileState.h"
#include "../TemporaryFolder.h"
#include "ViewTree.h"
#include "foundation/AppGroup.h"
#include "foundation/Base64.h"
#include "foundation/UserDefaults.h"
#include "ui/Render.h"
#include "widget/LoadWidgetData.h"
#include "widget/PetAvatarView.h"

namespace corvalo {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A green picture, encoded by gdk-pixbuf's savers; `pattern` puts noise in its lower half, where
// most of a JPEG's bytes then are.
Bytes encoded(const char* type, int width, int height, bool pattern = false) {
    GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, width, height);
    gdk_pixbuf_fill(pixbuf, 0x00FF00FF);
    if (pattern) {
        std::mt19937 random(5);
        guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
        const int stride = gdk_pixbuf_get_rowstride(pixbuf);
        for (int y = height / 2; y < height; ++y)
            for (int x = 0; x < width * 3; ++x) pixels[y * stride + x] = static_cast<guchar>(random());
    }
    gchar* buffer = nullptr;
    gsize size = 0;
    const bool saved = gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, type, nullptr, nullptr);
    g_object_unref(pixbuf);
    if (!saved) return {};
    Bytes bytes(buffer, buffer + size);
    g_free(buffer);
    return bytes;
}

void putBigEndian(Bytes& bytes, std::size_t at, std::uint32_t value, int count) {
    for (int i = 0; i < count; ++i) bytes.at(at + i) = static_cast<std::uint8_t>(value >> (8 * (count - 1 - i)));
}

std::size_t find(const Bytes& bytes, std::initializer_list<std::uint8_t> pattern) {
    return static_cast<std::size_t>(std::search(bytes.begin(), bytes.end(), pattern.begin(), pattern.end()) - bytes.begin());
}

bool isGreen(std::uint32_t argb) {
    const int a = argb >> 24, r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
    return a == 255 && g > 230 && r < 30 && b < 30;
}

class HostilePhoto : public ::testing::Test {
protected:
    TemporaryFolder folder;
    foundation::AppGroupContainersOverride containers{folder.path};
    foundation::UserDefaults store = *foundation::UserDefaults::suite(widgetAppGroup);

    // The avatar at 56 points with `photo` in the store (none: without one); the store's file is
    // the same afterwards.
    std::vector<std::uint32_t> drawn(const std::optional<Bytes>& photo) {
        return drawnWithText(photo ? std::optional(foundation::base64Encode(*photo)) : std::nullopt);
    }
    std::vector<std::uint32_t> drawnWithText(const std::optional<std::string>& text) {
        EXPECT_TRUE(text ? store.setString(petPhotoKey, *text) : store.removeObject(petPhotoKey)) << store.lastError();
        const auto before = FileState::of(store.path());
        auto environment = testing::environment();
        environment.displayScale = 1;
        const auto image = ui::renderView(PetAvatarView{.petType = "dog", .size = 56}, environment, {56, 56}).image;
        EXPECT_EQ(FileState::of(store.path()), before);
        std::vector<std::uint32_t> pixels;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) pixels.push_back(image.pixel(x, y));
        return pixels;
    }
    // Whether the avatar drew the photo: green near the top of its circle (the part of a cut JPEG
    // that arrived).
    bool drawsThePhoto(const Bytes& photo) { return isGreen(drawn(photo).at(8 * 56 + 28)); }
};

TEST_F(HostilePhoto, PhotosThatCannotBeDecodedGiveThePicture) {
    const Bytes png = encoded("png", 16, 16), jpeg = encoded("jpeg", 16, 16);
    ASSERT_FALSE(png.empty());
    ASSERT_FALSE(jpeg.empty());
    ASSERT_TRUE(drawsThePhoto(png));
    ASSERT_TRUE(drawsThePhoto(jpeg));

    // Headers claiming 60 000 × 60 000 pixels (14 GB decoded) over a tiny image.
    Bytes forgedPNG = png;
    putBigEndian(forgedPNG, 16, 60000, 4);
    putBigEndian(forgedPNG, 20, 60000, 4);
    Bytes forgedJPEG = jpeg;
    const auto frame = find(forgedJPEG, {0xFF, 0xC0});
    ASSERT_LT(frame, forgedJPEG.size());
    putBigEndian(forgedJPEG, frame + 5, 60000, 2);
    putBigEndian(forgedJPEG, frame + 7, 60000, 2);

    // Headers that read over data that does not: found only after the avatar chose the photo.
    Bytes noQuantTables = jpeg;
    for (auto at = find(noQuantTables, {0xFF, 0xDB}); at < noQuantTables.size(); at = find(noQuantTables, {0xFF, 0xDB}))
        noQuantTables.erase(noQuantTables.begin() + static_cast<std::ptrdiff_t>(at),
                            noQuantTables.begin() + static_cast<std::ptrdiff_t>(at + 2 + ((noQuantTables[at + 2] << 8) | noQuantTables[at + 3])));
    Bytes damagedPNG = png;
    damagedPNG.at(find(damagedPNG, {'I', 'D', 'A', 'T'}) + 4) ^= 0xFF;  // its CRC no longer matches

    Bytes noise(1 << 20);
    std::mt19937 random(11);
    std::generate(noise.begin(), noise.end(), [&] { return static_cast<std::uint8_t>(random()); });
    Bytes noiseAfterJPEGStart = noise;
    noiseAfterJPEGStart[0] = 0xFF, noiseAfterJPEGStart[1] = 0xD8, noiseAfterJPEGStart[2] = 0xFF;

    const struct {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"a PNG header claiming 60000 x 60000", forgedPNG},
        {"a JPEG header claiming 60000 x 60000", forgedJPEG},
        {"1 MB of random bytes", noise},
        {"random bytes after a JPEG's first marker", noiseAfterJPEGStart},
        {"a PNG cut short", Bytes(png.begin(), png.end() - 12)},
        {"a JPEG cut before its frame header", Bytes(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(frame))},
        {"a JPEG without quantization tables", noQuantTables},
        {"a PNG with damaged image data", damagedPNG},
    };
    const auto picture = drawn(std::nullopt);
    for (const auto& c : cases) EXPECT_EQ(drawn(c.bytes), picture) << c.name;
}

// The photo is read in pieces while it is decoded: a text that stops being Base64 after its
// first pieces is no photo, whatever the decoder made of the bytes before.
TEST_F(HostilePhoto, ATextThatBreaksAfterItsFirstPiecesGivesThePicture) {
    const Bytes jpeg = encoded("jpeg", 800, 800, true);
    const std::string text = foundation::base64Encode(jpeg);
    ASSERT_GT(text.size(), 3u * 65536) << "the photo should take several pieces";
    ASSERT_TRUE(drawsThePhoto(jpeg));
    const auto picture = drawn(std::nullopt);
    EXPECT_EQ(drawnWithText(text + "Zm9v*"), picture);
    EXPECT_EQ(drawnWithText(text.substr(0, text.size() - 1)), picture) << "a group cut short";
}

// As the platform shows it: the rows that arrived, the rest grey.
TEST_F(HostilePhoto, AJPEGCutShortShowsWhatArrived) {
    const Bytes jpeg = encoded("jpeg", 320, 320, true);
    ASSERT_FALSE(jpeg.empty());
    EXPECT_TRUE(drawsThePhoto(Bytes(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(jpeg.size() / 2))));
}

}  // namespace
}  // namespace corvalo

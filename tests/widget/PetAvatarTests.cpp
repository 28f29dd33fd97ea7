/*
 * Tests which of three sources the pet avatar draws: a Base64 photo from the widget's shared
 * store, a catalogue picture for the pet type, or an emoji on a tinted disc. It also checks how
 * each source is framed. Each test gets its own temporary folder, and the app group containers are
 * redirected into it, so photos written through storePhoto never touch the machine's real store.
 * Most cases draw the avatar twice: once with the catalogue setting cleared and once with an empty
 * Assets folder. The drawn helper classifies the result from the view tree and one rendered pixel.
 */
#include <cairo.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "../TemporaryFolder.h"
#include "ViewTree.h"
#include "SolidPNG.h"
#include "foundation/AppGroup.h"
#include "foundation/Base64.h"
#include "foundation/UserDefaults.h"
#include "ui/Render.h"
#include "uikit/Image.h"
#include "widget/PetAvatarView.h"

namespace corvalo {
namespace {

using namespace corvalo::testing;
namespace fs = std::filesystem;

// Alpha sits in the top byte, which is why the corner check further down reads the alpha with >>
// 24. The remaining bytes are the green of greenPNG.
constexpr std::uint32_t opaqueGreen = 0xFF00FF00u;

// A PNG of one colour, `width` × `height` pixels.
std::string greenPNG(int width = 64, int height = 64) { return solidPNG(0x00FF00, width, height); }

// Reinterprets the characters as unsigned bytes and encodes the whole view. No terminator is
// included, so arbitrary text can be encoded as a fake photo.
std::string base64(std::string_view bytes) {
    return foundation::base64Encode({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
}

enum class Source { photo, picture, emojiDisc };

// Gives readable names, so an EXPECT_STREQ failure prints "photo" or "emoji disc" rather than an
// enum value.
const char* toString(Source s) { return s == Source::photo ? "photo" : s == Source::picture ? "picture" : "emoji disc"; }

// Each test gets its own store and, where it asks, a catalogue without any picture.
class PetAvatar : public ::testing::Test {
protected:
    // Clears the catalogue setting after each test, so a test that switched to an empty catalogue
    // does not leak it into the next one.
    void TearDown() override { uikit::Image::setCatalogueDirectory(""); }

    // A failing ASSERT here only returns from this helper, and the test continues after it; the
    // error text from the store is printed with the failure.
    void storePhoto(std::string_view text) {
        auto store = foundation::UserDefaults::suite("group.com.corvalo.widget");
        ASSERT_TRUE(store);
        ASSERT_TRUE(store->setString(petPhotoKey, text)) << store->lastError();
    }
    // create_directories succeeds when the folder already exists, so this can run once per case in
    // a loop and always leaves an Assets folder with no pictures.
    void useEmptyCatalogue() {
        fs::create_directories(folder.path / "Assets");
        uikit::Image::setCatalogueDirectory((folder.path / "Assets").string());
    }

    // Which of the three sources the avatar draws: an emoji is a text; a photo shows its green.
    Source drawn(const PetAvatarView& avatar, ui::ColorScheme scheme = ui::ColorScheme::light) {
        // An emoji disc is the only source that yields a text node, so any text decides the answer
        // before rendering.
        ViewTree tree(avatar, environment(scheme));
        if (!tree.texts().empty()) return Source::emojiDisc;
        ui::Environment env = environment(scheme);
        // At scale 1 pixels equal points. For size 40 the sampled pixel is (20, 20), the middle of
        // the circle, where a photo shows pure opaque green.
        env.displayScale = 1;
        auto image = ui::renderView(avatar, env, {avatar.size, avatar.size}).image;
        const int centre = int(avatar.size / 2);
        return image.pixel(centre, centre) == opaqueGreen ? Source::photo : Source::picture;
    }

    // Declared before containers, because members are built in declaration order and the override
    // needs the folder's path to exist.
    TemporaryFolder folder;
    foundation::AppGroupContainersOverride containers{folder.path / "containers"};
};

// Every case is drawn twice. A decodable photo wins in both catalogues. Without one, the cleared
// setting yields the type's picture and the empty catalogue yields the emoji disc.
TEST_F(PetAvatar, ThePhotoThenThePictureThenTheEmojiDisc) {
    const std::string photo = base64(greenPNG());
    std::string lineBroken = photo;
    // Inserts a newline after every 76 characters. Each insertion shifts the text by one, hence
    // the step of 77: breaks land at 76, 153, 230 and so on. Line-broken Base64 is expected to be
    // rejected, not decoded.
    for (std::size_t at = 76; at < lineBroken.size(); at += 77) lineBroken.insert(at, "\n");
    // Guards that the photo is longer than 76 characters, so the line-broken case really differs.
    ASSERT_NE(lineBroken, photo);

    struct Case {
        const char* name;
        std::optional<std::string> stored;  // none: no key
        std::string petType;
        Source withPictures, withoutPictures;
    };
    const std::vector<Case> cases = {
        {"a decodable photo", photo, "cat", Source::photo, Source::photo},
        {"a photo whatever the type, the empty type too", photo, "", Source::photo, Source::photo},
        {"no photo", std::nullopt, "cat", Source::picture, Source::emojiDisc},
        {"an empty text", "", "cat", Source::picture, Source::emojiDisc},
        {"Base64 broken into lines", lineBroken, "cat", Source::picture, Source::emojiDisc},
        {"text that is not Base64", "not a photo!", "dog", Source::picture, Source::emojiDisc},
        {"Base64 of bytes that are no image", base64("just some text, no image"), "dog", Source::picture,
         Source::emojiDisc},
        {"an unknown type has a picture too", std::nullopt, "iguana", Source::picture, Source::emojiDisc},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The store persists across cases, so each case either overwrites the key or removes it.
        // Otherwise it would inherit the previous case's photo.
        if (c.stored) {
            storePhoto(*c.stored);
        } else {
            ASSERT_TRUE(foundation::UserDefaults::suite("group.com.corvalo.widget")->removeObject(petPhotoKey));
        }
        const PetAvatarView avatar{.petType = c.petType, .size = 40};
        // The previous iteration ended with the empty catalogue, so the setting is cleared again
        // before the first draw.
        uikit::Image::setCatalogueDirectory("");
        EXPECT_STREQ(toString(drawn(avatar)), toString(c.withPictures));
        useEmptyCatalogue();
        EXPECT_STREQ(toString(drawn(avatar)), toString(c.withoutPictures));
    }
}

// The same avatar object is drawn three times. The photo is therefore looked up at each draw
// rather than captured when the view is made, and storing an empty text counts as having no photo.
TEST_F(PetAvatar, ThePhotoIsReadAfreshAtEveryDraw) {
    const PetAvatarView avatar{.petType = "cat", .size = 40};
    EXPECT_EQ(drawn(avatar), Source::picture);
    storePhoto(base64(greenPNG()));
    EXPECT_EQ(drawn(avatar), Source::photo) << "a photo stored after the avatar was made";
    storePhoto("");
    EXPECT_EQ(drawn(avatar), Source::picture) << "the photo removed";
}

// Whether imageUrl is absent, empty or a link, the stored photo is what gets drawn. At 56 points,
// corner (2, 2) is about 36.8 from the centre (28, 28), beyond the radius of 28, so the circular
// clip must leave it transparent.
TEST_F(PetAvatar, TheImageUrlChangesNothing) {
    storePhoto(base64(greenPNG(80, 40)));
    for (std::optional<std::string> url : {std::optional<std::string>(), std::optional<std::string>(""),
                                           std::optional<std::string>("https://example.com/biscuit.jpg")}) {
        const PetAvatarView avatar{.imageUrl = url, .petType = "dog", .size = 56};
        auto env = environment();
        env.displayScale = 1;
        auto image = ui::renderView(avatar, env, {56, 56}).image;
        EXPECT_EQ(image.pixel(28, 28), opaqueGreen);
        EXPECT_EQ(image.pixel(2, 2) >> 24, 0u) << "a corner, outside the circle";
    }
}

// A 400×200 photo decodes at 2:1 with its height equal to the avatar size, 40, giving a width of
// 80. Fill mode plus the circle clip then crops the sides instead of squeezing the image.
TEST_F(PetAvatar, AWidePhotoFillsTheCircleWithoutStretching) {
    storePhoto(base64(greenPNG(400, 200)));
    ViewTree tree(PetAvatarView{.petType = "dog", .size = 40});
    auto bitmaps = tree.all<ui::resolved::Bitmap>();
    ASSERT_EQ(bitmaps.size(), 1u);
    EXPECT_DOUBLE_EQ(bitmaps[0]->image.size().width / bitmaps[0]->image.size().height, 2.0)
        << "decoded with its own proportions";
    EXPECT_DOUBLE_EQ(bitmaps[0]->image.size().height, 40) << "just large enough to cover the circle";
    auto fills = tree.all<ui::resolved::AspectRatio>();
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0]->mode, ui::ContentMode::fill);
    auto clips = tree.all<ui::resolved::Clip>();
    ASSERT_EQ(clips.size(), 1u);
    EXPECT_EQ(clips[0]->shape, ui::Shape::circle());
}

// The emoji's font is half the avatar size (40 gives 20, 56 gives 28). The disc is the accent
// colour at 0.08 opacity in light and 0.15 in dark. Snake gets a different emoji from cat but the
// same font and disc, and the single frame is exactly size by size.
TEST_F(PetAvatar, TheEmojiDiscFollowsTheSizeAndTheScheme) {
    useEmptyCatalogue();
    struct Case {
        const char* petType;
        double size;
        ui::ColorScheme scheme;
        const char* emoji;
        double fontSize;
        ui::Color disc;
    };
    const std::vector<Case> cases = {
        {"cat", 40, ui::ColorScheme::light, "\U0001F431", 20, hex("6366F1").opacityFactor(0.08)},
        {"cat", 56, ui::ColorScheme::dark, "\U0001F431", 28, hex("818CF8").opacityFactor(0.15)},
        {"snake", 40, ui::ColorScheme::light, "\U0001F43E", 20, hex("6366F1").opacityFactor(0.08)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.petType) + " at " + std::to_string(c.size));
        ViewTree tree(PetAvatarView{.petType = c.petType, .size = c.size}, environment(c.scheme));
        EXPECT_EQ(tree.texts(), std::vector<std::string>{c.emoji});
        EXPECT_EQ(tree.text(c.emoji).font, ui::Font::system(c.fontSize));
        auto circles = tree.all<ui::resolved::ShapeFill>();
        ASSERT_EQ(circles.size(), 1u);
        EXPECT_EQ(circles[0]->color, c.disc);
        auto frames = tree.all<ui::resolved::Frame>();
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(frames[0]->width, c.size);
        EXPECT_EQ(frames[0]->height, c.size);
    }
}

}  // namespace
}  // namespace corvalo

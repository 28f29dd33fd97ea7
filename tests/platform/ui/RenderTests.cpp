/*
 * Renders views to bitmaps with renderView and checks pixels for clipping, the draw order of
 * overlays and backgrounds, and emoji opacity. It also checks that layout does not depend on
 * scale, that symbols draw their glyphs, which font files are present, stored snapshots, and that
 * absurd numbers neither crash nor hang. Helpers make an environment of a given scale and scheme,
 * read alpha from a 32-bit pixel, count inked pixels and build source pictures with cairo, one in
 * memory and one encoded as PNG bytes. Pixel coordinates are device pixels, that is, points times
 * the display scale.
 */
#include <cairo.h>
#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <thread>
#include <vector>
#include <nlohmann/json.hpp>

#include "ui/Render.h"
#include "ui/SnapshotTesting.h"
#include "ui/Symbols.h"
#include "ui/TextEngine.h"
#include "ui/View.h"

using namespace ui;

namespace {

Environment atScale(double scale, ColorScheme scheme = ColorScheme::light) {
    Environment env;
    env.displayScale = scale;
    env.colorScheme = scheme;
    return env;
}

// Alpha is the top byte of each 32-bit pixel, which is why the opaque constants below start with
// FF.
std::uint32_t alpha(std::uint32_t pixel) { return pixel >> 24; }

// Alpha, red, green and blue bytes in that order. An exact match means full coverage with no
// blending.
constexpr std::uint32_t opaqueRed = 0xFFFF0000u;
constexpr std::uint32_t opaqueBlue = 0xFF0000FFu;

// Any coverage counts, so the partly covered pixels of antialiased edges count as ink.
long inkedPixels(const Bitmap& image) {
    long count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) count += alpha(image.pixel(x, y)) > 0;
    return count;
}

uikit::Image wideStripes() {
    // Blue at both ends, red in the middle half: an aspect-fill circle shows only red.
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 200, 100);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, 0, 0, 1);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 1, 0, 0);
    // Red covers x 50 to 150. Filled into 40 x 40, the picture scales by 0.4 to 80 x 40 at x -20,
    // so red runs from 50 × 0.4 - 20 = 0 to 150 × 0.4 - 20 = 40: the whole frame.
    cairo_rectangle(cr, 50, 0, 100, 100);
    cairo_fill(cr);
    cairo_destroy(cr);
    auto image = uikit::Image::fromSurface(s, 1.0);
    cairo_surface_destroy(s);
    return image;
}

// A PNG of stripes of every colour, 60 x 40 pixels.
std::vector<std::uint8_t> stripesPNG() {
    // RGB24 has no alpha, so the PNG is fully opaque. Each of the six 10-pixel stripes takes a
    // colour computed from i.
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 60, 40);
    cairo_t* cr = cairo_create(s);
    for (int i = 0; i < 6; ++i) {
        cairo_set_source_rgb(cr, i % 2, (i / 2) % 2 * 0.7, i / 3 * 0.5 + 0.2);
        cairo_rectangle(cr, i * 10, 0, 10, 40);
        cairo_fill(cr);
    }
    cairo_destroy(cr);
    std::vector<std::uint8_t> bytes;
    // The callback appends each chunk cairo writes to the vector given as closure, collecting the
    // encoded PNG in memory. Returning success lets writing continue.
    cairo_surface_write_to_png_stream(
        s,
        [](void* out, const unsigned char* data, unsigned int length) {
            auto* v = static_cast<std::vector<std::uint8_t>*>(out);
            v->insert(v->end(), data, data + length);
            return CAIRO_STATUS_SUCCESS;
        },
        &bytes);
    cairo_surface_destroy(s);
    return bytes;
}

}  // namespace

TEST(Render, AnAspectFilledPictureIsCutToTheInscribedCircle) {
    View avatar = Image(wideStripes()).resizable().aspectRatio(ContentMode::fill).frame(40, 40).clipShape(Circle());
    Bitmap image = renderView(avatar, atScale(1), {40, 40}).image;
    EXPECT_EQ(image.pixel(20, 20), opaqueRed) << "the centre";
    EXPECT_EQ(image.pixel(2, 20), opaqueRed) << "the middle half of the picture fills the circle's width";
    EXPECT_EQ(image.pixel(37, 20), opaqueRed);
    EXPECT_EQ(image.pixel(20, 1), opaqueRed) << "inside, near the top";
    // These points lie farther than 20 from the centre (20,20); for example (4.5,4.5) is about
    // 21.9 away. They must stay fully transparent.
    for (auto [x, y] : {std::pair{1, 1}, {38, 1}, {1, 38}, {38, 38}, {4, 4}})
        EXPECT_EQ(image.pixel(x, y), 0u) << "outside the circle at " << x << "," << y;
    long partial = 0;
    // Row 6 crosses the circle's edge, so some of its pixels must be partly covered.
    for (int x = 0; x < 40; ++x) partial += alpha(image.pixel(x, 6)) > 0 && alpha(image.pixel(x, 6)) < 255;
    EXPECT_GT(partial, 0) << "the edge is antialiased";
}

// A photo still being decoded when its turn comes is drawn later, while what shares none of its
// pixels is drawn; whatever may paint over it waits for it, so the picture is the one drawn in order.
TEST(Render, APhotoStillBeingDecodedDrawsAsInItsTurn) {
    const auto png = stripesPNG();
    auto scene = [](const uikit::Image& photo) {
        View avatar = Image(photo).resizable().aspectRatio(ContentMode::fill).frame(30, 30).clipShape(Circle());
        return VStack({.spacing = 2}, {
            HStack({.spacing = 1}, {avatar, View(Color::sRGB(0, 0.5, 0)).frame(8, 30)})
                .overlay(Text::verbatim("Wg").font(Font::system(14, Font::Weight::bold)), Alignment::bottom),
            Text::verbatim("Mo").font(Font::system(9)),
            View(Color::sRGB(1, 0, 0)).frame(20, 4).opacity(0.5),
        }).background(View(Color::sRGB(0.9, 0.9, 1)));
    };
    // Decoded up front from all the bytes at the same size and scale 3. Its picture is the
    // reference that the late photo must match pixel for pixel.
    const auto inPlace = uikit::Image::fromData(png, {30, 30}, 3);
    ASSERT_TRUE(inPlace);
    const Bitmap expected = renderView(scene(*inPlace), atScale(3), {40, 50}).image;

    // Stays in scope for the rest of the test, so the pending photo below is created and drawn
    // while it exists.
    uikit::ConcurrentDecoding concurrently;
    // The bytes come late: the photo is still being decoded when the drawing reaches it.
    const auto late = [png](const uikit::Image::ByteSink& sink) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        return sink(png);
    };
    // Only the first 100 bytes are given at once, together with the total size and the callback
    // that supplies the rest.
    const auto pending = uikit::Image::fromData(std::span(png).first(100), png.size(), late, {30, 30}, 3);
    ASSERT_TRUE(pending);
    EXPECT_TRUE(pending->decoding());
    const Bitmap drawn = renderView(scene(*pending), atScale(3), {40, 50}).image;
    // Once drawing returns, the photo must have finished decoding, and not a single pixel may
    // differ from the reference.
    EXPECT_FALSE(pending->decoding());
    ASSERT_EQ(drawn.width(), expected.width());
    long differing = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x) differing += drawn.pixel(x, y) != expected.pixel(x, y);
    EXPECT_EQ(differing, 0);
}

// At scale 2, pixel (5,5) is point (2.5,2.5), inside the 10-point overlay, and pixel (60,20) is
// the centre of the second blue square. That square's 30-point background is centred on it and
// reaches back to x 15. So pixel (34,20), point (17,10), shows red over the first square, because
// the second is drawn after it.
TEST(Render, AnOverlayIsDrawnInFrontAndABackgroundBehind) {
    View view = HStack({.spacing = 0}, {
        View(Color::sRGB(0, 0, 1)).frame(20, 20).overlay(View(Color::sRGB(1, 0, 0)).frame(10, 10), Alignment::topLeading),
        View(Color::sRGB(0, 0, 1)).frame(20, 20).background(View(Color::sRGB(1, 0, 0)).frame(30, 30)),
    });
    Bitmap image = renderView(view, atScale(2), {40, 20}).image;
    ASSERT_EQ(image.width(), 80);
    EXPECT_EQ(image.pixel(5, 5), opaqueRed) << "the overlay, top leading";
    EXPECT_EQ(image.pixel(24, 24), opaqueBlue) << "the content outside the overlay";
    EXPECT_EQ(image.pixel(60, 20), opaqueBlue) << "the background stays behind its content";
    EXPECT_EQ(image.pixel(34, 20), opaqueRed) << "the background shows beyond its content";
}

TEST(Render, ColourEmojiTakeTheTextsOpacity) {
    // The highest alpha anywhere in the image. It must be 255 for the plain emoji, about 128 at
    // opacity 0.5, and about 64 with a colour of alpha 0.25, within 2 for rounding.
    auto brightest = [](const View& v) {
        Bitmap image = renderView(v, atScale(2), {40, 40}).image;
        std::uint32_t most = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) most = std::max(most, alpha(image.pixel(x, y)));
        return most;
    };
    View emoji = Text::verbatim("🐱").font(Font::system(24));
    EXPECT_EQ(brightest(emoji), 255u);
    EXPECT_NEAR(brightest(emoji.opacity(0.5)), 128, 2);
    EXPECT_NEAR(brightest(emoji.foregroundColor(Color::sRGB(0, 0, 0, 0.25))), 64, 2);
}

// Layout works in points, so the layout JSON at scales 1 and 3 must be identical while the bitmap
// grows to 300 x 180 pixels.
TEST(Render, TextMeasuresTheSameAtEveryScale) {
    View view = VStack({.alignment = HorizontalAlignment::leading}, {
        Text::verbatim("Rabies booster at the vet 🐶").font(Font::system(9)).lineLimit(1),
        Text::verbatim("Today's Schedule").font(Font::system(10, Font::Weight::semibold)),
        Image::systemName("calendar").font(Font::system(10)),
    });
    nlohmann::json at1 = toJSON(renderView(view, atScale(1), {100, 60}).layout);
    Rendering at3 = renderView(view, atScale(3), {100, 60});
    EXPECT_EQ(toJSON(at3.layout), at1);
    EXPECT_EQ(at3.image.width(), 300);
    EXPECT_EQ(at3.image.height(), 180);
}

// Each known symbol must ink more than 20 pixels and differ somewhere from the placeholder drawn
// for an unknown name. The comparison stops at the first differing pixel.
TEST(Render, EverySymbolDrawsItsGlyphAndAnUnknownNameAPlaceholder) {
    auto drawn = [](const std::string& name) {
        return renderView(Image::systemName(name).font(Font::system(20)), atScale(1), {24, 24}).image;
    };
    Bitmap placeholder = drawn("no.such.symbol");
    EXPECT_GT(inkedPixels(placeholder), 20);
    for (const auto& [name, codepoint] : knownSymbols()) {
        Bitmap image = drawn(std::string(name));
        long ink = inkedPixels(image);
        EXPECT_GT(ink, 20) << name;
        bool same = true;
        for (int y = 0; y < 24 && same; ++y)
            for (int x = 0; x < 24 && same; ++x) same = image.pixel(x, y) == placeholder.pixel(x, y);
        EXPECT_FALSE(same) << name << " draws the placeholder";
    }
}

// For each weight, more than 50 pixels must be inked within x 24 to 48, and none outside that
// range.
TEST(Render, SymbolsOfEveryWeightDrawInsideTheirBox) {
    for (auto weight : {Font::Weight::regular, Font::Weight::medium, Font::Weight::semibold, Font::Weight::bold}) {
        // The symbol's 24-point box stands in the middle of a 72-point canvas.
        Bitmap image = renderView(Image::systemName("calendar").font(Font::system(20, weight)), atScale(1), {72, 24}).image;
        long inside = 0, outside = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                (x >= 24 && x < 48 ? inside : outside) += alpha(image.pixel(x, y)) > 0;
        EXPECT_GT(inside, 50) << toString(weight);
        EXPECT_EQ(outside, 0) << toString(weight);
    }
}

TEST(Render, OnlyThePrivateFontFilesAreUsed) {
    // missingFontFiles lists the expected font files that are not installed, so a failure here
    // points at setup and not at drawing.
    EXPECT_TRUE(missingFontFiles().empty()) << "install the font packages of scripts/packages.txt";
    auto files = fontFiles();
    EXPECT_EQ(files.size(), 86u) << "nine Inter weights, the emoji and symbol fonts, the Noto fonts of the other scripts";
}

// Snapshots of the primitives, one per colour scheme.
namespace {

// A component whose body depends on the colour scheme. The ink and accent colours switch with
// dark, and texts, symbols and shapes are stacked over a gradient inside a clipped rounded card.
struct Primitives {
    View body(const Environment& env) const {
        const bool dark = env.colorScheme == ColorScheme::dark;
        const Color ink = dark ? Color::sRGB(0.95, 0.95, 0.97) : Color::sRGB(0.1, 0.1, 0.15);
        const Color accent = dark ? Color::sRGB(0.506, 0.549, 0.973) : Color::sRGB(0.388, 0.4, 0.945);
        std::vector<View> symbols;
        // Keeps at most the first 11 known symbols, then adds an unknown name so the placeholder
        // also appears in the snapshot.
        for (const auto& [name, codepoint] : knownSymbols())
            if (symbols.size() < 11) symbols.push_back(Image::systemName(std::string(name)));
        symbols.push_back(Image::systemName("unknown"));
        return ZStack({
                   LinearGradient({dark ? Color::sRGB(0.12, 0.12, 0.18) : Color::sRGB(1, 1, 1),
                                   dark ? Color::sRGB(0.06, 0.06, 0.1) : Color::sRGB(0.93, 0.94, 0.98)},
                                  UnitPoint::top, UnitPoint::bottom),
                   VStack({.alignment = HorizontalAlignment::leading, .spacing = 6}, {
                       HStack({.spacing = 4}, {
                           Text::verbatim("Regular").font(Font::system(10)),
                           Text::verbatim("Medium").font(Font::system(10, Font::Weight::medium)),
                       }),
                       HStack({.spacing = 4}, {
                           Text::verbatim("Semibold").font(Font::system(10, Font::Weight::semibold)),
                           Text::verbatim("Bold 🐾").font(Font::system(10, Font::Weight::bold)),
                       }),
                       HStack({.spacing = 2}, symbols).font(Font::system(8)).foregroundColor(accent),
                       HStack({.spacing = 6}, {
                           Circle().fill(accent).frame(16, 16),
                           RoundedRectangle(5, RoundedCornerStyle::continuous).fill(accent).frame(24, 16),
                           Capsule(RoundedCornerStyle::continuous).stroke(accent, 1).frame(28, 14),
                           Rectangle().stroke(accent, 0.5).frame(16, 16),
                       }),
                       Text::verbatim("A title far too long for the widget's width").font(Font::system(9)).lineLimit(1),
                       Text("%lld item%@ today", {2, "s"})
                           .font(Font::system(9, Font::Weight::medium))
                           .foregroundColor(accent)
                           .padding(Edges::horizontal, 8)
                           .padding(Edges::vertical, 3)
                           .background(Capsule(RoundedCornerStyle::continuous).fill(accent.opacityFactor(0.15))),
                   })
                       .foregroundColor(ink)
                       .padding(12),
               })
            .clipShape(RoundedRectangle(16, RoundedCornerStyle::continuous))
            .widgetURL("corvalo://home");
    }
};

}  // namespace

TEST(PrimitiveSnapshots, primitives) {
    for (ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        // The same component is compared with its stored snapshot at 158 x 158 points and scale 2,
        // once per scheme. Its body reads the scheme from this environment.
        SnapshotOptions options{.size = {158, 158}, .environment = atScale(2, scheme)};
        EXPECT_TRUE(matchesSnapshot(Primitives{}, options));
    }
}

// A tinted circle with an emoji beside the clipped stripes photo, compared at scale 3 on a 100 x
// 50 canvas.
TEST(PrimitiveSnapshots, avatar) {
    View avatar = ZStack({
                      Circle().fill(Color::sRGB(0.388, 0.4, 0.945).opacityFactor(0.08)),
                      Text::verbatim("🐱").font(Font::system(20)),
                  }).frame(40, 40);
    View photo = Image(wideStripes()).resizable().aspectRatio(ContentMode::fill).frame(40, 40).clipShape(Circle());
    SnapshotOptions options{.size = {100, 50}, .environment = atScale(3)};
    EXPECT_TRUE(matchesSnapshot(HStack({avatar, photo}), options));
}

// Inputs are NaN, negative, infinite or inverted wherever possible. Every canvas, including zero,
// negative, NaN and 1e12 wide, must still give an image between 1 and maximumImageSide pixels
// wide, and so must a NaN display scale.
TEST(Render, NonsenseNumbersNeitherCrashNorHang) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    View view = VStack({.spacing = nan}, {
        Text::verbatim("A text").font(Font::system(nan)).lineLimit(-3).frame(nan, -5),
        Image::systemName("calendar").font(Font::system(-10)),
        Circle().stroke(Color::sRGB(2, -1, nan, 7), nan).padding(-20),
        View(Color::sRGB(0, 0, 0)).frame({.minWidth = 50, .maxWidth = 10}).aspectRatio(nan, ContentMode::fill),
        Spacer(-8),
        RoundedRectangle(-4, RoundedCornerStyle::continuous).fill(Color::sRGB(1, 0, 0)).frame(infinity, 1e300),
        Text::verbatim(std::string("nul\0inside", 10)).opacity(nan),
        LinearGradient({}, UnitPoint::top, UnitPoint::bottom),
    });
    for (Size canvas : {Size{100, 100}, Size{0, 0}, Size{-5, nan}, Size{1e12, 1}}) {
        Environment env = atScale(2);
        Rendering r = renderView(view, env, canvas);
        EXPECT_GE(r.image.width(), 1);
        EXPECT_LE(r.image.width(), maximumImageSide);
        env.displayScale = nan;
        EXPECT_GE(renderView(view, env, canvas).image.width(), 1);
    }
}

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "ImageFixtures.h"
#include "uikit/Image.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using fixtures::Pixels;

struct Channels {
    int a, r, g, b;
};
Channels channels(std::uint32_t argb) {
    return {int(argb >> 24), int((argb >> 16) & 0xFF), int((argb >> 8) & 0xFF), int(argb & 0xFF)};
}

std::optional<uikit::Image> decode(const Bytes& bytes, double points = 40, double scale = 2) {
    return uikit::Image::fromData(bytes, {points, points}, scale);
}

std::size_t find(const Bytes& bytes, std::string_view tag) {
    const Bytes pattern(tag.begin(), tag.end());
    const auto it = std::search(bytes.begin(), bytes.end(), pattern.begin(), pattern.end());
    return it == bytes.end() ? std::string::npos : static_cast<std::size_t>(it - bytes.begin());
}
void putBE(Bytes& b, std::size_t at, std::uint32_t v, int n) {
    for (int i = 0; i < n; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * (n - 1 - i)));
}
void putLE(Bytes& b, std::size_t at, std::uint32_t v, int n) {
    for (int i = 0; i < n; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

struct Encoded {
    std::string name;
    Bytes bytes;
};

std::vector<Encoded> everyFormat(const Pixels& pixels) {
    std::vector<Encoded> all = {
        {"png", fixtures::png(pixels)},
        {"jpeg", fixtures::jpeg(pixels)},
        {"webp lossy", fixtures::webpLossy(pixels)},
        {"webp lossless", fixtures::webpLossless(pixels)},
    };
    if (auto avif = fixtures::avif(pixels)) all.push_back({"avif", *avif});
    return all;
}

TEST(ImageFromData, DecodesEveryFormatJustLargeEnoughToCover) {
    // 400x200 drawn at 40 points, 2 pixels per point: 80x80 pixels are covered by 160x80.
    for (const auto& encoded : everyFormat(fixtures::redBlue(400, 200))) {
        const auto image = decode(encoded.bytes);
        ASSERT_TRUE(image) << encoded.name;
        EXPECT_EQ(image->size(), (uikit::ImageSize{80, 40})) << encoded.name;
        const auto raster = fixtures::rasterize(*image, 2);
        const auto left = channels(raster.at(20, 40));
        const auto right = channels(raster.at(140, 40));
        EXPECT_EQ(left.a, 255) << encoded.name;
        EXPECT_GT(left.r, 230) << encoded.name;
        EXPECT_LT(left.b, 25) << encoded.name;
        EXPECT_GT(right.b, 230) << encoded.name;
        EXPECT_LT(right.r, 25) << encoded.name;
    }
    EXPECT_TRUE(fixtures::avif(fixtures::redBlue(8, 8))) << "no AV1 encoder: AVIF went untested";
}

TEST(ImageFromData, NeverUpscalesAndKeepsTallImagesCovering) {
    const auto small = decode(fixtures::png(fixtures::redBlue(30, 20)));
    ASSERT_TRUE(small);
    EXPECT_EQ(small->size(), (uikit::ImageSize{15, 10}));  // its own 30x20 pixels

    const auto tall = uikit::Image::fromData(fixtures::jpeg(fixtures::redBlue(300, 900)), {56, 56}, 3);
    ASSERT_TRUE(tall);
    EXPECT_EQ(tall->size(), (uikit::ImageSize{56, 168}));

    // No size asked for: the image's own size.
    const auto natural = uikit::Image::fromData(fixtures::png(fixtures::redBlue(64, 32)), {0, 0}, 1);
    ASSERT_TRUE(natural);
    EXPECT_EQ(natural->size(), (uikit::ImageSize{64, 32}));
}

// A photo far larger than it is drawn is read row by row and averaged down to the drawn size:
// a 10000x10000 PNG of four quarters (red, blue, green, transparent) drawn at 56 points, 3
// pixels per point.
TEST(ImageFromData, HugePngDecodesAtTheDrawnSize) {
    const auto bytes = fixtures::pngPaletted(10000, 10000, {0xFF0000FF, 0x0000FFFF, 0x00FF00FF, 0x00000000},
                                             [](int x, int y, int width, int height) {
                                                 return (x >= width / 2 ? 1 : 0) + (y >= height / 2 ? 2 : 0);
                                             });
    const auto image = uikit::Image::fromData(bytes, {56, 56}, 3);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), (uikit::ImageSize{56, 56}));
    const auto raster = fixtures::rasterize(*image, 3);
    EXPECT_EQ(raster.at(40, 40), 0xFFFF0000u);
    EXPECT_EQ(raster.at(127, 40), 0xFF0000FFu);
    EXPECT_EQ(raster.at(40, 127), 0xFF00FF00u);
    EXPECT_EQ(raster.at(127, 127), 0u);
}

// Each drawn pixel is the mean of the block it covers, weighted by opacity.
TEST(ImageFromData, ReducesByAveragingBlocks) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        std::uint32_t expected;  // premultiplied ARGB of every drawn pixel
    };
    auto checker = fixtures::filled(4, 4, 0, 0, 0, 255);
    auto halfClear = fixtures::filled(4, 4, 255, 0, 0, 255);
    for (int i = 0; i < 16; ++i)
        if ((i + i / 4) % 2) {
            std::fill_n(&checker.rgba[i * 4], 3, 255);
            halfClear.rgba[i * 4 + 3] = 0;
        }
    const Case cases[] = {
        {"black and white", fixtures::png(checker), 0xFF808080u},
        {"red and transparent", fixtures::png(halfClear), 0x80800000u},
        {"interlaced", fixtures::pngInterlaced(checker), 0xFF808080u},
    };
    for (const auto& c : cases) {
        const auto image = uikit::Image::fromData(c.bytes, {1, 1}, 2);
        ASSERT_TRUE(image) << c.name;
        EXPECT_EQ(image->size(), (uikit::ImageSize{1, 1})) << c.name;
        const auto raster = fixtures::rasterize(*image, 2);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x) EXPECT_EQ(raster.at(x, y), c.expected) << c.name << " at " << x << "," << y;
    }
}

// A photo that can only be decoded whole is an image while its whole frame fits the drawing's
// memory (8 MiB for it), and no image past that.
TEST(ImageFromData, WholeFrameFormatsOnlyWithinTheirBudget) {
    struct Case {
        const char* name;
        int side;
        bool decodes;
        std::optional<Bytes> (*encode)(const Pixels&);
    };
    const auto interlaced = [](const Pixels& p) -> std::optional<Bytes> { return fixtures::pngInterlaced(p); };
    const auto lossless = [](const Pixels& p) -> std::optional<Bytes> { return fixtures::webpLossless(p); };
    const auto avif = [](const Pixels& p) { return fixtures::avif(p); };
    const Case cases[] = {
        {"interlaced png, 4 MB", 1000, true, interlaced},    {"interlaced png, 9 MB", 1500, false, interlaced},
        {"lossless webp, 4 MB", 1000, true, lossless},       {"lossless webp, 9 MB", 1500, false, lossless},
        {"avif, 1 megapixel", 1000, true, avif},             {"avif, 1.2 megapixels", 1100, false, avif},
    };
    for (const auto& c : cases) {
        const auto bytes = c.encode(fixtures::filled(c.side, c.side, 200, 100, 50, 255));
        if (!bytes) continue;  // no AV1 encoder; the test of every format says so
        const auto image = uikit::Image::fromData(*bytes, {56, 56}, 3);
        EXPECT_EQ(image.has_value(), c.decodes) << c.name;
        if (image) {
            EXPECT_EQ(image->size(), (uikit::ImageSize{56, 56})) << c.name;
        }
    }
}

TEST(ImageFromData, PremultipliesAlphaInCairoByteOrder) {
    const auto bytes = fixtures::png(fixtures::filled(4, 4, 255, 128, 0, 128));
    const auto image = uikit::Image::fromData(bytes, {4, 4}, 1);
    ASSERT_TRUE(image);
    const auto pixel = channels(fixtures::rasterize(*image, 1).at(1, 1));
    EXPECT_EQ(pixel.a, 128);
    EXPECT_NEAR(pixel.r, 128, 1);
    EXPECT_NEAR(pixel.g, 64, 1);
    EXPECT_EQ(pixel.b, 0);

    const auto lossless = uikit::Image::fromData(fixtures::webpLossless(fixtures::filled(4, 4, 0, 0, 255, 64)), {4, 4}, 1);
    ASSERT_TRUE(lossless);
    const auto blue = channels(fixtures::rasterize(*lossless, 1).at(2, 2));
    EXPECT_EQ(blue.a, 64);
    EXPECT_NEAR(blue.b, 64, 1);
}

TEST(ImageFromData, RejectsForgedHugeDimensionsBeforeDecoding) {
    const auto pixels = fixtures::redBlue(16, 16);
    std::vector<Encoded> forged;

    auto png = fixtures::png(pixels);
    putBE(png, 16, 60000, 4);
    putBE(png, 20, 60000, 4);
    forged.push_back({"png", png});

    auto jpeg = fixtures::jpeg(pixels);
    const auto sof = find(jpeg, "\xFF\xC0");
    ASSERT_NE(sof, std::string::npos);
    putBE(jpeg, sof + 5, 60000, 2);
    putBE(jpeg, sof + 7, 60000, 2);
    forged.push_back({"jpeg", jpeg});

    // A transparent lossy WebP is an extended one, whose canvas size is 24 bits a side.
    auto webp = fixtures::webpLossy(fixtures::filled(16, 16, 1, 2, 3, 100));
    ASSERT_EQ(find(webp, "VP8X"), 12u);
    putLE(webp, 24, 60000 - 1, 3);
    putLE(webp, 27, 60000 - 1, 3);
    forged.push_back({"webp", webp});

    if (auto avif = fixtures::avif(pixels)) {
        const auto ispe = find(*avif, "ispe");
        ASSERT_NE(ispe, std::string::npos);
        putBE(*avif, ispe + 8, 60000, 4);
        putBE(*avif, ispe + 12, 60000, 4);
        forged.push_back({"avif", *avif});
    }
    for (const auto& f : forged) EXPECT_FALSE(decode(f.bytes)) << f.name;

    // The limits hold for well-formed images too: 30000 pixels a side pass, 30001 do not.
    EXPECT_TRUE(uikit::Image::fromData(fixtures::png(fixtures::filled(30000, 1, 9, 9, 9, 255)), {10, 10}, 1));
    EXPECT_FALSE(uikit::Image::fromData(fixtures::png(fixtures::filled(30001, 1, 9, 9, 9, 255)), {10, 10}, 1));
    EXPECT_FALSE(uikit::Image::fromData(fixtures::png(fixtures::filled(1, 30001, 9, 9, 9, 255)), {10, 10}, 1));
}

TEST(ImageFromData, TruncatedJpegShowsWhatWasDecodedOtherFormatsNothing) {
    // Red rows on top, then noise, so that most of the file is picture data.
    auto pixels = fixtures::filled(64, 64, 255, 0, 0, 255);
    std::mt19937 random(3);
    for (std::size_t i = 64 * 8 * 4; i < pixels.rgba.size(); ++i)
        if (i % 4 != 3) pixels.rgba[i] = static_cast<std::uint8_t>(random());
    const auto jpeg = fixtures::jpeg(pixels);
    const Bytes cut(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(jpeg.size() * 2 / 3));
    const auto partial = uikit::Image::fromData(cut, {64, 64}, 1);
    ASSERT_TRUE(partial);
    EXPECT_EQ(partial->size(), (uikit::ImageSize{64, 64}));
    EXPECT_GT(channels(fixtures::rasterize(*partial, 1).at(10, 2)).r, 230);  // the top rows arrived

    // Cut before the frame header: no size is known, so nothing.
    const Bytes header(jpeg.begin(), jpeg.begin() + 20);
    EXPECT_FALSE(uikit::Image::fromData(header, {64, 64}, 1));

    // The other formats have no defined picture behind a cut: nothing, at every cut.
    for (const auto& encoded : everyFormat(pixels)) {
        if (encoded.name == "jpeg") continue;
        for (std::size_t keep : {encoded.bytes.size() - 1, encoded.bytes.size() * 2 / 3, encoded.bytes.size() / 3})
            EXPECT_FALSE(uikit::Image::fromData(Bytes(encoded.bytes.begin(), encoded.bytes.begin() + static_cast<std::ptrdiff_t>(keep)),
                                                {64, 64}, 1))
                << encoded.name << " cut to " << keep;
    }
}

TEST(ImageFromData, RejectsEmptyRandomAndOtherFormats) {
    EXPECT_FALSE(decode({}));
    std::mt19937 random(7);
    Bytes noise(4096);
    for (auto& b : noise) b = static_cast<std::uint8_t>(random());
    EXPECT_FALSE(decode(noise));
    Bytes prefixOnly = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    EXPECT_FALSE(decode(prefixOnly));
    const std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8"><rect width="8" height="8"/></svg>)";
    EXPECT_FALSE(decode(Bytes(svg.begin(), svg.end())));
    const std::string xpm = "/* XPM */\nstatic char * x[] = {\"1 1 1 1\", \"a c #FF0000\", \"a\"};\n";
    EXPECT_FALSE(decode(Bytes(xpm.begin(), xpm.end())));

    // A well-formed BMP, which gdk-pixbuf itself would decode.
    GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, 8, 8);
    gdk_pixbuf_fill(pixbuf, 0xFF0000FF);
    gchar* buffer = nullptr;
    gsize size = 0;
    ASSERT_TRUE(gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, "bmp", nullptr, nullptr));
    EXPECT_FALSE(decode(Bytes(buffer, buffer + size)));
    g_free(buffer);
    g_object_unref(pixbuf);
}

// libjpeg loops forever on some corrupt arithmetic-coded JPEGs (this one was found by fuzzing:
// 233 bytes, 6x4 pixels), so only Huffman-coded frames are decoded, as cameras write them.
TEST(ImageFromData, DecodesOnlyHuffmanCodedJpegs) {
    std::ifstream in(CORVALO_SOURCE_DIR "/fuzz/regressions/image_from_data_fuzzer/jpeg-arithmetic-coded-hangs-libjpeg",
                     std::ios::binary);
    const Bytes input{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_GT(input.size(), 1u);
    EXPECT_FALSE(decode(Bytes(input.begin() + 1, input.end())));  // the fuzzer's first byte picks the size

    const auto jpeg = fixtures::jpeg(fixtures::redBlue(16, 16));
    const auto frame = find(jpeg, "\xFF\xC0");
    ASSERT_NE(frame, std::string::npos);
    for (const std::uint8_t marker : {0xC1, 0xC2, 0xC3, 0xC9, 0xCA, 0xCB, 0xCD, 0xCE, 0xCF}) {
        auto other = jpeg;
        other[frame + 1] = marker;
        // Extended sequential data decodes like baseline data; baseline data is no progressive
        // image; the lossless and arithmetic-coded frames are refused before a decoder sees them.
        EXPECT_EQ(decode(other).has_value(), marker == 0xC1) << std::hex << int(marker);
    }
}

// A JPEG with an Exif segment saying "rotate 90 degrees clockwise to display", put after SOI.
Bytes turnedJpeg(const Pixels& pixels) {
    const Bytes exif = {0xFF, 0xE1, 0x00, 0x22, 'E', 'x', 'i', 'f', 0, 0,
                        'I', 'I', 0x2A, 0x00, 0x08, 0x00, 0x00, 0x00,  // TIFF header, first IFD at 8
                        0x01, 0x00,                                    // one entry
                        0x12, 0x01, 0x03, 0x00, 0x01, 0x00, 0x00, 0x00, 0x06, 0x00, 0x00, 0x00,
                        0x00, 0x00, 0x00, 0x00};  // no next IFD
    auto jpeg = fixtures::jpeg(pixels);
    jpeg.insert(jpeg.begin() + 2, exif.begin(), exif.end());
    return jpeg;
}

TEST(ImageFromData, AppliesTheEmbeddedOrientation) {
    const auto image = decode(turnedJpeg(fixtures::redBlue(400, 200)));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), (uikit::ImageSize{40, 80}));
    const auto raster = fixtures::rasterize(*image, 2);
    EXPECT_GT(channels(raster.at(40, 20)).r, 230);   // the red left half is now on top
    EXPECT_GT(channels(raster.at(40, 140)).b, 230);
}

// Read in pieces of 1000 bytes while a ConcurrentDecoding lives, its first `leading` bytes given
// up front.
std::optional<uikit::Image> decodeAlongside(const Bytes& bytes, std::size_t leading = 4096) {
    const Bytes first(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(std::min(leading, bytes.size())));
    const auto read = [bytes](const uikit::Image::ByteSink& sink) {
        for (std::size_t at = 0; at < bytes.size(); at += 1000)
            if (!sink(std::span(bytes).subspan(at, std::min<std::size_t>(1000, bytes.size() - at)))) return false;
        return true;
    };
    return uikit::Image::fromData(first, bytes.size(), read, {40, 40}, 2);
}

// A photo decoded row by row whose leading bytes tell its size is read and decoded on threads of
// its own, a few pieces at a time: its size is known at once, and its pixels are those of a
// decoding in place. The others are read and decoded in place.
TEST(ImageFromData, DecodedAlongsideTheCallerAsInPlace) {
    const auto pixels = fixtures::redBlue(400, 200);
    const Encoded cases[] = {
        {"png", fixtures::png(pixels)},
        {"jpeg", fixtures::jpeg(pixels)},
        {"jpeg turned by its orientation", turnedJpeg(pixels)},
        {"interlaced png", fixtures::pngInterlaced(pixels)},
        {"webp", fixtures::webpLossy(pixels)},
    };
    uikit::ConcurrentDecoding concurrently;
    const auto jpeg = decodeAlongside(cases[1].bytes, 20);  // leading bytes that end before the frame
    ASSERT_TRUE(jpeg);
    EXPECT_EQ(jpeg->size(), (uikit::ImageSize{80, 40}));
    for (const auto& c : cases) {
        const auto inPlace = decode(c.bytes);
        const auto alongside = decodeAlongside(c.bytes);
        ASSERT_TRUE(inPlace && alongside) << c.name;
        EXPECT_EQ(alongside->size(), inPlace->size()) << c.name;
        EXPECT_FALSE(alongside->decodingFailed()) << c.name;
        EXPECT_EQ(fixtures::rasterize(*alongside, 2).argb, fixtures::rasterize(*inPlace, 2).argb) << c.name;
    }
}

// Files whose header reads but whose data does not: decoded in place they are no image; decoded
// alongside, the image is there at once and reports its failure, drawing nothing.
TEST(ImageFromData, AFailureAfterTheHeaderIsReportedByTheImageDecodedAlongside) {
    const auto pixels = fixtures::redBlue(64, 64);
    Bytes noQuantTables = fixtures::jpeg(pixels);
    for (std::size_t at = find(noQuantTables, "\xFF\xDB"); at != std::string::npos; at = find(noQuantTables, "\xFF\xDB")) {
        const std::size_t length = (std::size_t{noQuantTables[at + 2]} << 8) | noQuantTables[at + 3];
        noQuantTables.erase(noQuantTables.begin() + at, noQuantTables.begin() + at + 2 + length);
    }
    Bytes damagedRows = fixtures::png(pixels);
    const std::size_t data = find(damagedRows, "IDAT");
    ASSERT_NE(data, std::string::npos);
    damagedRows[data + 12] ^= 0xFF;  // the chunk's CRC no longer matches

    Bytes png = fixtures::png(pixels);
    const Bytes pngCutShort(png.begin(), png.end() - 12);  // no closing chunk
    const Encoded cases[] = {{"a JPEG without quantization tables", noQuantTables},
                             {"a PNG with damaged image data", damagedRows},
                             {"a PNG cut short", pngCutShort}};
    uikit::ConcurrentDecoding concurrently;
    for (const auto& c : cases) {
        EXPECT_FALSE(decode(c.bytes)) << c.name;
        const auto alongside = decodeAlongside(c.bytes);
        ASSERT_TRUE(alongside) << c.name;
        EXPECT_TRUE(alongside->decodingFailed()) << c.name;
        const auto raster = fixtures::rasterize(*alongside, 2);
        EXPECT_TRUE(std::all_of(raster.argb.begin(), raster.argb.end(), [](std::uint32_t p) { return p == 0; })) << c.name;
    }
}

}  // namespace

/*
 * Builds small test images in memory: two helpers make straight RGBA pixel buffers, and one
 * function per format turns such a buffer into encoded bytes through cairo, libpng, TurboJPEG,
 * libwebp or libavif, returning them in a vector. The libpng paths share one templated writer that
 * pulls each row from a callback, so a paletted image needs no full pixel buffer. rasterize goes
 * the other way: it draws a uikit::Image into a cairo surface and copies out the premultiplied
 * ARGB words so tests can check pixels. Library handles are created and released inside each call.
 */
#include "ImageFixtures.h"

#include <avif/avif.h>
#include <cairo.h>
#include <png.h>
#include <turbojpeg.h>
#include <webp/encode.h>

#include <cmath>
#include <cstring>
#include <stdexcept>

namespace fixtures {

// Appends the same four bytes once per pixel, so a width*height of zero or less yields an empty
// buffer.
Pixels filled(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    Pixels p{width, height, {}};
    for (int i = 0; i < width * height; ++i) p.rgba.insert(p.rgba.end(), {r, g, b, a});
    return p;
}

Pixels redBlue(int width, int height) {
    Pixels p{width, height, {}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Integer halving puts the extra column of an odd width on the blue side: width 5
            // gives red for x 0 and 1 and blue for x 2 to 4.
            const bool left = x < width / 2;
            p.rgba.insert(p.rgba.end(), {std::uint8_t(left ? 255 : 0), 0, std::uint8_t(left ? 0 : 255), 255});
        }
    return p;
}

// Cairo's ARGB32 surface holds premultiplied pixels as native-endian 32-bit words, so each
// straight RGBA pixel is premultiplied and packed before cairo writes the PNG.
std::vector<std::uint8_t> png(const Pixels& pixels) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixels.width, pixels.height);
    // Cairo needs a flush before its data is written directly and a mark_dirty afterwards. Rows
    // are addressed by stride, which can be wider than width*4.
    cairo_surface_flush(surface);
    auto* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x) {
            const auto* s = &pixels.rgba[(static_cast<std::size_t>(y) * pixels.width + x) * 4];
            const std::uint32_t a = s[3];
            // Rounds to nearest: colour 255 at alpha 128 gives (32640 + 127) / 255 = 128, and
            // colour 100 at alpha 128 gives 12927 / 255 = 50.
            const auto pre = [a](std::uint32_t c) { return (c * a + 127) / 255; };
            reinterpret_cast<std::uint32_t*>(data + y * stride)[x] = (a << 24) | (pre(s[0]) << 16) | (pre(s[1]) << 8) | pre(s[2]);
        }
    cairo_surface_mark_dirty(surface);
    std::vector<std::uint8_t> out;
    cairo_surface_write_to_png_stream(
        surface,
        [](void* closure, const unsigned char* bytes, unsigned int length) {
            auto* v = static_cast<std::vector<std::uint8_t>*>(closure);
            v->insert(v->end(), bytes, bytes + length);
            return CAIRO_STATUS_SUCCESS;
        },
        &out);
    cairo_surface_destroy(surface);
    return out;
}

namespace {

void appendPNG(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// Writes with libpng; `row(y, buffer)` fills one row in the chosen layout.
template <class Row>
std::vector<std::uint8_t> writePNG(int width, int height, int depth, int colourType, bool interlaced,
                                   const std::vector<std::uint32_t>& palette, Row row) {
    std::vector<std::uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back here, which turns any encoder failure into an
    // exception.
    if (setjmp(png_jmpbuf(png))) throw std::runtime_error("PNG encoding failed");
    png_set_write_fn(png, &out, appendPNG, nullptr);
    png_set_compression_level(png, 1);
    png_set_IHDR(png, info, width, height, depth, colourType, interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!palette.empty()) {
        std::vector<png_color> colours;
        std::vector<png_byte> alphas;
        for (std::uint32_t c : palette) {
            // Each palette entry is packed as 0xRRGGBBAA: the top three bytes become the colour,
            // and the low byte becomes its alpha in the tRNS chunk.
            colours.push_back({png_byte(c >> 24), png_byte(c >> 16), png_byte(c >> 8)});
            alphas.push_back(png_byte(c));
        }
        png_set_PLTE(png, info, colours.data(), static_cast<int>(colours.size()));
        png_set_tRNS(png, info, alphas.data(), static_cast<int>(alphas.size()), nullptr);
    }
    png_write_info(png, info);
    // With Adam7, png_set_interlace_handling returns the pass count. libpng wants every full row
    // once per pass and picks out each pass's pixels itself, so the callback is asked for each row
    // seven times.
    const int passes = interlaced ? png_set_interlace_handling(png) : 1;
    std::vector<std::uint8_t> buffer(png_get_rowbytes(png, info));
    for (int pass = 0; pass < passes; ++pass)
        for (int y = 0; y < height; ++y) {
            row(y, buffer.data());
            png_write_row(png, buffer.data());
        }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

}  // namespace

std::vector<std::uint8_t> pngInterlaced(const Pixels& pixels) {
    return writePNG(pixels.width, pixels.height, 8, PNG_COLOR_TYPE_RGB_ALPHA, true, {},
                    [&](int y, std::uint8_t* row) {
                        // Rows of the straight RGBA buffer already match the 8-bit RGB_ALPHA
                        // layout, so each one is copied as it is.
                        std::memcpy(row, &pixels.rgba[static_cast<std::size_t>(y) * pixels.width * 4], pixels.width * 4u);
                    });
}

std::vector<std::uint8_t> pngPaletted(int width, int height, const std::vector<std::uint32_t>& palette,
                                      int (*colour)(int x, int y, int width, int height)) {
    return writePNG(width, height, 2, PNG_COLOR_TYPE_PALETTE, false, palette, [&](int y, std::uint8_t* row) {
        // Depth 2 packs four indices per byte, so width 10 needs (10 + 3) / 4 = 3 bytes. The row
        // is cleared first because indices are ORed in.
        std::memset(row, 0, (width + 3) / 4);
        // The leftmost pixel goes in the top two bits: x = 5 lands in byte 1 at shift 6 - 2 * 1 =
        // 4. colour is expected to return 0 to 3.
        for (int x = 0; x < width; ++x) row[x / 4] |= static_cast<std::uint8_t>(colour(x, y, width, height) << (6 - 2 * (x % 4)));
    });
}

// Sampling is 4:4:4, so chroma keeps full resolution. A pitch of 0 means rows are packed at
// width*4 bytes, and the alpha byte is dropped because JPEG carries none.
std::vector<std::uint8_t> jpeg(const Pixels& pixels, int quality) {
    tjhandle handle = tjInitCompress();
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    if (tjCompress2(handle, pixels.rgba.data(), pixels.width, 0, pixels.height, TJPF_RGBA, &buffer, &size, TJSAMP_444,
                    quality, 0) != 0)
        throw std::runtime_error("JPEG encoding failed");
    // TurboJPEG allocated the buffer, so it is copied out and released with tjFree.
    std::vector<std::uint8_t> out(buffer, buffer + size);
    tjFree(buffer);
    tjDestroy(handle);
    return out;
}

std::vector<std::uint8_t> webpLossy(const Pixels& pixels) {
    std::uint8_t* buffer = nullptr;
    // Quality 90 with a stride of width*4. libwebp allocates the buffer, returns size 0 on
    // failure, and WebPFree releases the buffer.
    const size_t size = WebPEncodeRGBA(pixels.rgba.data(), pixels.width, pixels.height, pixels.width * 4, 90, &buffer);
    if (size == 0) throw std::runtime_error("WebP encoding failed");
    std::vector<std::uint8_t> out(buffer, buffer + size);
    WebPFree(buffer);
    return out;
}

std::vector<std::uint8_t> webpLossless(const Pixels& pixels) {
    std::uint8_t* buffer = nullptr;
    const size_t size = WebPEncodeLosslessRGBA(pixels.rgba.data(), pixels.width, pixels.height, pixels.width * 4, &buffer);
    if (size == 0) throw std::runtime_error("WebP encoding failed");
    std::vector<std::uint8_t> out(buffer, buffer + size);
    WebPFree(buffer);
    return out;
}

// Returns no value when libavif has no codec that can encode, and also when RGB-to-YUV conversion
// or encoding fails.
std::optional<std::vector<std::uint8_t>> avif(const Pixels& pixels) {
    if (!avifCodecName(AVIF_CODEC_CHOICE_AUTO, AVIF_CODEC_FLAG_CAN_ENCODE)) return std::nullopt;
    avifImage* image = avifImageCreate(pixels.width, pixels.height, 8, AVIF_PIXEL_FORMAT_YUV444);
    avifRGBImage rgb;
    avifRGBImageSetDefaults(&rgb, image);
    rgb.format = AVIF_RGB_FORMAT_RGBA;
    rgb.depth = 8;
    rgb.pixels = const_cast<std::uint8_t*>(pixels.rgba.data());
    rgb.rowBytes = static_cast<std::uint32_t>(pixels.width * 4);
    std::optional<std::vector<std::uint8_t>> out;
    if (avifImageRGBToYUV(image, &rgb) == AVIF_RESULT_OK) {
        avifEncoder* encoder = avifEncoderCreate();
        encoder->speed = AVIF_SPEED_FASTEST;
        // Starting from AVIF_DATA_EMPTY lets avifRWDataFree run whether or not encoding wrote
        // anything.
        avifRWData output = AVIF_DATA_EMPTY;
        if (avifEncoderWrite(encoder, image, &output) == AVIF_RESULT_OK)
            out.emplace(output.data, output.data + output.size);
        avifRWDataFree(&output);
        avifEncoderDestroy(encoder);
    }
    avifImageDestroy(image);
    return out;
}

// Pixel size is the point size times scale, rounded half away from zero: 20 by 10 points at scale
// 3 gives 60 by 30.
Raster rasterize(const uikit::Image& image, double scale) {
    const int width = static_cast<int>(std::lround(image.size().width * scale));
    const int height = static_cast<int>(std::lround(image.size().height * scale));
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    image.draw(cr, 0, 0, width, height);
    // The context is destroyed and the surface flushed before its memory is read, so all drawing
    // has landed.
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    Raster r{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height)};
    const auto* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    // Copied row by row because the cairo stride may exceed width*4. The words stay premultiplied
    // ARGB, as cairo stores them.
    for (int y = 0; y < height; ++y) std::memcpy(&r.argb[static_cast<std::size_t>(y) * width], data + y * stride, width * 4u);
    cairo_surface_destroy(surface);
    return r;
}

}  // namespace fixtures

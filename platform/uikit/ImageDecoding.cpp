// Photos: encoded bytes decoded with gdk-pixbuf at the size they are drawn.
//
// Only PNG, JPEG, WebP and AVIF are accepted, recognised by their leading bytes and handed
// to that one loader, so no other installed loader ever sees the bytes. The dimensions an
// image declares are read from its header and checked before a loader runs: some loaders
// allocate the full image before they ask for a size.
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "uikit/ImageImpl.h"
#include "uikit/LazyLibraries.h"

namespace uikit {
namespace {

constexpr std::uint64_t maximumSide = 30000;
constexpr std::uint64_t maximumPixels = 100'000'000;

enum class Format { png, jpeg, webp, avif };

const char* loaderName(Format format) {
    switch (format) {
    case Format::png: return "png";
    case Format::jpeg: return "jpeg";
    case Format::webp: return "webp";
    case Format::avif: return "avif";
    }
    return "";
}

struct Header {
    Format format;
    std::uint64_t width = 0;
    std::uint64_t height = 0;
};

using Bytes = std::span<const std::uint8_t>;

std::uint32_t be16(Bytes b, std::size_t at) { return (std::uint32_t{b[at]} << 8) | b[at + 1]; }
std::uint32_t be32(Bytes b, std::size_t at) { return (be16(b, at) << 16) | be16(b, at + 2); }
std::uint32_t le16(Bytes b, std::size_t at) { return b[at] | (std::uint32_t{b[at + 1]} << 8); }
std::uint32_t le24(Bytes b, std::size_t at) { return le16(b, at) | (std::uint32_t{b[at + 2]} << 16); }
std::uint32_t le32(Bytes b, std::size_t at) { return le24(b, at) | (std::uint32_t{b[at + 3]} << 24); }
bool tagAt(Bytes b, std::size_t at, const char (&tag)[5]) {
    return b.size() >= at + 4 && std::memcmp(b.data() + at, tag, 4) == 0;
}

bool withinLimits(std::uint64_t width, std::uint64_t height) {
    return width > 0 && height > 0 && width <= maximumSide && height <= maximumSide &&
           width * height <= maximumPixels;
}

std::optional<Header> pngHeader(Bytes b) {
    static constexpr std::uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (b.size() < 24 || std::memcmp(b.data(), signature, sizeof signature) != 0 || !tagAt(b, 12, "IHDR"))
        return std::nullopt;
    return Header{Format::png, be32(b, 16), be32(b, 20)};
}

// gdk-pixbuf's PNG and WebP loaders decode what they can of a cut-short file and leave the
// rest undefined, so only a whole file is decoded: a PNG up to its closing chunk, a WebP
// as long as its RIFF header says.
bool pngIsComplete(Bytes b) {
    std::size_t at = 8;
    while (at + 12 <= b.size()) {
        const std::uint64_t end = at + std::uint64_t{12} + be32(b, at);
        if (tagAt(b, at + 4, "IEND")) return true;
        if (end > b.size()) return false;
        at = static_cast<std::size_t>(end);
    }
    return false;
}

bool webpIsComplete(Bytes b) { return b.size() >= std::uint64_t{8} + le32(b, 4); }

// Walks the markers up to the first frame header, skipping stray bytes between markers as
// libjpeg does.
std::optional<Header> jpegHeader(Bytes b) {
    if (b.size() < 4 || b[0] != 0xFF || b[1] != 0xD8 || b[2] != 0xFF) return std::nullopt;
    std::size_t at = 2;
    while (at + 1 < b.size()) {
        if (b[at] != 0xFF) {
            ++at;
            continue;
        }
        const std::uint8_t marker = b[at + 1];
        at += 2;
        if (marker == 0xFF) {
            --at;  // fill byte: the next 0xFF may start the marker
            continue;
        }
        if (marker == 0x00 || marker == 0x01 || marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7)) continue;
        if (marker == 0xD9 || marker == 0xDA) return std::nullopt;  // no frame header before the data
        if (at + 2 > b.size()) return std::nullopt;
        const std::uint32_t length = be16(b, at);
        if (length < 2) return std::nullopt;
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            // Only Huffman-coded frames (baseline, extended, progressive), as cameras write them:
            // libjpeg can loop forever on a corrupt arithmetic-coded one, and the rest it cannot
            // decode at all.
            if (marker > 0xC2) return std::nullopt;
            if (at + 7 > b.size()) return std::nullopt;
            return Header{Format::jpeg, be16(b, at + 5), be16(b, at + 3)};
        }
        at += length;
    }
    return std::nullopt;
}

std::optional<Header> webpHeader(Bytes b) {
    if (!tagAt(b, 0, "RIFF") || !tagAt(b, 8, "WEBP")) return std::nullopt;
    if (tagAt(b, 12, "VP8 ") && b.size() >= 30 && b[23] == 0x9D && b[24] == 0x01 && b[25] == 0x2A)
        return Header{Format::webp, le16(b, 26) & 0x3FFF, le16(b, 28) & 0x3FFF};
    if (tagAt(b, 12, "VP8L") && b.size() >= 25 && b[20] == 0x2F) {
        const std::uint32_t bits = le32(b, 21);
        return Header{Format::webp, (bits & 0x3FFF) + 1u, ((bits >> 14) & 0x3FFF) + 1u};
    }
    if (tagAt(b, 12, "VP8X") && b.size() >= 30)
        return Header{Format::webp, le24(b, 24) + std::uint64_t{1}, le24(b, 27) + std::uint64_t{1}};
    return std::nullopt;
}

bool isAvifBrand(Bytes b, std::size_t at) { return tagAt(b, at, "avif"); }

// An ISO base media file whose major or compatible brands name AVIF; libavif reads the
// declared size from the item properties without decoding anything.
std::optional<Header> avifHeader(Bytes b) {
    if (b.size() < 16 || !tagAt(b, 4, "ftyp")) return std::nullopt;
    const std::size_t boxEnd = std::min<std::size_t>(be32(b, 0), b.size());
    bool avif = isAvifBrand(b, 8);
    for (std::size_t at = 16; !avif && at + 4 <= boxEnd; at += 4) avif = isAvifBrand(b, at);
    if (!avif) return std::nullopt;

    const lazy::Avif* library = lazy::avif();
    if (!library) return std::nullopt;
    avifDecoder* decoder = library->decoderCreate();
    if (!decoder) return std::nullopt;
    std::optional<Header> header;
    if (library->decoderSetIOMemory(decoder, b.data(), b.size()) == AVIF_RESULT_OK &&
        library->decoderParse(decoder) == AVIF_RESULT_OK && decoder->image)
        header = Header{Format::avif, decoder->image->width, decoder->image->height};
    library->decoderDestroy(decoder);
    return header;
}

std::optional<Header> readHeader(Bytes b) {
    if (auto h = pngHeader(b)) return h;
    if (auto h = jpegHeader(b)) return h;
    if (auto h = webpHeader(b)) return h;
    return avifHeader(b);
}

struct SizeRequest {
    double width = 0;   // pixels to cover; 0 keeps the image's own size
    double height = 0;
    bool rejected = false;
};

// The decode size: the smallest that still covers the request with the aspect ratio kept,
// never larger than the image. The factor also covers the request after a quarter turn,
// since an embedded orientation is applied only after decoding.
void onSizePrepared(GdkPixbufLoader* loader, gint width, gint height, gpointer data) {
    auto* request = static_cast<SizeRequest*>(data);
    if (width <= 0 || height <= 0 || !withinLimits(static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height))) {
        request->rejected = true;
        gdk_pixbuf_loader_set_size(loader, 0, 0);  // the loaders stop at a zero size
        return;
    }
    if (!(request->width > 0) || !(request->height > 0)) return;
    const double w = width, h = height;
    const double factor = std::max({request->width / w, request->height / h, request->width / h, request->height / w});
    if (factor >= 1.0) return;
    const auto scaled = [factor](double side) {
        return std::max(1, static_cast<int>(std::ceil(side * factor - 1e-9)));
    };
    gdk_pixbuf_loader_set_size(loader, scaled(w), scaled(h));
}

// gdk-pixbuf holds straight RGB(A) bytes; cairo wants premultiplied native-endian ARGB.
cairo_surface_t* toSurface(GdkPixbuf* pixbuf) {
    if (gdk_pixbuf_get_colorspace(pixbuf) != GDK_COLORSPACE_RGB || gdk_pixbuf_get_bits_per_sample(pixbuf) != 8)
        return nullptr;
    const int channels = gdk_pixbuf_get_n_channels(pixbuf);
    const bool alpha = gdk_pixbuf_get_has_alpha(pixbuf);
    if (channels != (alpha ? 4 : 3)) return nullptr;
    const int width = gdk_pixbuf_get_width(pixbuf);
    const int height = gdk_pixbuf_get_height(pixbuf);
    const int rowstride = gdk_pixbuf_get_rowstride(pixbuf);
    const guint8* pixels = gdk_pixbuf_read_pixels(pixbuf);
    if (width <= 0 || height <= 0 || !pixels) return nullptr;

    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    cairo_surface_flush(surface);
    unsigned char* out = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const auto premultiply = [](std::uint32_t c, std::uint32_t a) { return (c * a + 127) / 255; };
    for (int y = 0; y < height; ++y) {
        const guint8* p = pixels + static_cast<std::ptrdiff_t>(y) * rowstride;
        auto* row = reinterpret_cast<std::uint32_t*>(out + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < width; ++x, p += channels) {
            const std::uint32_t a = alpha ? p[3] : 255;
            row[x] = (a << 24) | (premultiply(p[0], a) << 16) | (premultiply(p[1], a) << 8) | premultiply(p[2], a);
        }
    }
    cairo_surface_mark_dirty(surface);
    return surface;
}

}  // namespace

std::optional<Image> Image::fromData(std::span<const std::uint8_t> bytes, ImageSize pointSize, double scale) {
    if (bytes.empty()) return std::nullopt;
    const auto header = readHeader(bytes);
    if (!header || !withinLimits(header->width, header->height)) return std::nullopt;
    if (header->format == Format::png && !pngIsComplete(bytes)) return std::nullopt;
    if (header->format == Format::webp && !webpIsComplete(bytes)) return std::nullopt;
    if (!(scale > 0) || !std::isfinite(scale)) scale = 1.0;

    GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type(loaderName(header->format), nullptr);
    if (!loader) return std::nullopt;  // that loader is not installed
    SizeRequest request;
    if (std::isfinite(pointSize.width * scale) && std::isfinite(pointSize.height * scale)) {
        request.width = pointSize.width * scale;
        request.height = pointSize.height * scale;
    }
    g_signal_connect(loader, "size-prepared", G_CALLBACK(onSizePrepared), &request);

    // A failed write closes the loader itself. A JPEG cut short is not a failure: it closes
    // without an error and shows what arrived, the rest grey, as the platform shows it.
    bool decoded = gdk_pixbuf_loader_write(loader, bytes.data(), bytes.size(), nullptr) &&
                   gdk_pixbuf_loader_close(loader, nullptr);
    std::optional<Image> image;
    GdkPixbuf* pixbuf = decoded && !request.rejected ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
    if (pixbuf) {
        GdkPixbuf* oriented = gdk_pixbuf_apply_embedded_orientation(pixbuf);
        if (cairo_surface_t* surface = toSurface(oriented ? oriented : pixbuf)) {
            image = fromSurface(surface, scale);
            cairo_surface_destroy(surface);
        }
        if (oriented) g_object_unref(oriented);
    }
    g_object_unref(loader);
    return image;
}

}  // namespace uikit

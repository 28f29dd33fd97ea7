// Photos: encoded bytes decoded at the size they are drawn, each format by its own library.
//
// Only PNG, JPEG, WebP and AVIF are accepted, recognised by their leading bytes. The
// dimensions an image declares are read from its header and checked before a decoder runs.
//
// A photo is never held whole at its own size when it can be reduced while it is decoded: PNG
// rows are averaged into the drawn size as they arrive, JPEG is decoded at a reduced scale and
// then averaged the same way, WebP is scaled by its decoder. What must be decoded whole (an
// interlaced PNG, a lossless or transparent WebP, an AVIF, a progressive JPEG's coefficients)
// is decoded only while its whole frame fits `wholeFrameBudget`; past that it is no image, so
// that no photo takes a drawing past its memory budget.
// <cstdio> first: jpeglib.h needs FILE and size_t declared before it.
#include <cstdio>

#include <jpeglib.h>
#include <jerror.h>
#include <png.h>
#include <webp/decode.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <csetjmp>
#include <cstring>
#include <functional>
#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <thread>
#include <system_error>
#include <utility>
#include <vector>

#include "uikit/ImageImpl.h"
#include "uikit/LazyLibraries.h"

namespace uikit {
namespace {

constexpr std::uint64_t maximumSide = 30000;
constexpr std::uint64_t maximumPixels = 100'000'000;
// Bytes a decoder may hold for a whole frame of a photo that cannot be reduced while decoding.
// The drawing's own fixed costs and this stay within its 30 MiB.
constexpr std::uint64_t wholeFrameBudget = 8 * 1024 * 1024;

enum class Format { png, jpeg, webp, avif };

struct Header {
    Format format;
    std::uint64_t width = 0;
    std::uint64_t height = 0;
};

using Bytes = std::span<const std::uint8_t>;
// The next piece of a file that comes in pieces; empty at its end. Valid until the next call.
using NextPiece = std::function<Bytes()>;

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

// A cut-short PNG or WebP is no image (only a JPEG shows what arrived): only a whole file is
// decoded, a PNG up to its closing chunk, a WebP as long as its RIFF header says.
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

// The decode size in pixels: the smallest that still covers the request with the aspect ratio
// kept, never larger than the image. It also covers the request after a quarter turn, since an
// embedded orientation is applied only after decoding.
struct Extent {
    int width = 0;
    int height = 0;
};

struct Request {
    double width = 0;  // pixels to cover; 0 keeps the image's own size
    double height = 0;
};

Extent coverSize(std::uint64_t width, std::uint64_t height, Request request) {
    const Extent own{static_cast<int>(width), static_cast<int>(height)};
    if (!(request.width > 0) || !(request.height > 0)) return own;
    const double w = static_cast<double>(width), h = static_cast<double>(height);
    const double factor =
        std::max({request.width / w, request.height / h, request.width / h, request.height / w});
    if (factor >= 1.0) return own;
    const auto scaled = [factor](double side) {
        return std::max(1, static_cast<int>(std::ceil(side * factor - 1e-9)));
    };
    return {scaled(w), scaled(h)};
}

cairo_surface_t* newSurface(Extent extent) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, extent.width, extent.height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    cairo_surface_flush(surface);
    return surface;
}

// Averages rows of straight RGBA pixels, as they arrive, into a smaller premultiplied ARGB
// surface: every output pixel is the mean of the block of source pixels that falls on it.
// Memory follows the output's width, not the source's size.
class Reducer {
public:
    Reducer(Extent source, Extent target) : source_(source), target_(target) {
        columnWidth_.assign(static_cast<std::size_t>(target.width), 0);
        for (int x = 0; x < source.width; ++x)
            ++columnWidth_[static_cast<std::size_t>(std::uint64_t(x) * target.width / source.width)];
        sums_.assign(static_cast<std::size_t>(target.width) * 4, 0);
        surface_ = newSurface(target);
    }
    ~Reducer() {
        if (surface_) cairo_surface_destroy(surface_);
    }
    Reducer(const Reducer&) = delete;
    Reducer& operator=(const Reducer&) = delete;

    bool ready() const { return surface_ != nullptr; }

    // A row of straight RGBA pixels, or with `channels` 3 of opaque RGB ones.
    void addRow(const std::uint8_t* pixels, int channels = 4) {
        if (row_ >= source_.height) return;
        if (channels == 3) sumRow<3>(pixels);
        else sumRow<4>(pixels);
        ++bandRows_;
        const int band = targetRow(row_);
        ++row_;
        if (row_ == source_.height || targetRow(row_) != band) flush(band);
    }

    // The source columns of an output column are adjacent: each run is summed in registers.
    template <int channels>
    void sumRow(const std::uint8_t* pixel) {
        std::uint64_t* s = sums_.data();
        for (const std::uint32_t width : columnWidth_) {
            std::uint64_t r = 0, g = 0, b = 0, alpha = 0;
            for (std::uint32_t i = 0; i < width; ++i, pixel += channels) {
                const std::uint32_t a = channels == 4 ? pixel[3] : 255;
                if (a == 255) {
                    r += pixel[0], g += pixel[1], b += pixel[2], alpha += 255;
                } else if (a != 0) {
                    r += (pixel[0] * a + 127) / 255, g += (pixel[1] * a + 127) / 255, b += (pixel[2] * a + 127) / 255;
                    alpha += a;
                }
            }
            s[0] += r, s[1] += g, s[2] += b, s[3] += alpha;
            s += 4;
        }
    }

    // The surface once every source row has arrived; nothing before.
    cairo_surface_t* take() {
        if (row_ != source_.height || !surface_) return nullptr;
        cairo_surface_mark_dirty(surface_);
        return std::exchange(surface_, nullptr);
    }

private:
    int targetRow(int y) const { return static_cast<int>(std::uint64_t(y) * target_.height / source_.height); }

    void flush(int band) {
        auto* out = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(surface_) +
                                                     std::ptrdiff_t{band} * cairo_image_surface_get_stride(surface_));
        for (int x = 0; x < target_.width; ++x) {
            std::uint64_t* s = &sums_[std::size_t(x) * 4];
            const std::uint64_t n = std::uint64_t{columnWidth_[x]} * bandRows_;
            const auto mean = [n](std::uint64_t sum) { return static_cast<std::uint32_t>((sum + n / 2) / n); };
            out[x] = (mean(s[3]) << 24) | (mean(s[0]) << 16) | (mean(s[1]) << 8) | mean(s[2]);
            s[0] = s[1] = s[2] = s[3] = 0;
        }
        bandRows_ = 0;
    }

    Extent source_, target_;
    std::vector<std::uint32_t> columnWidth_;  // how many source columns each output column takes
    std::vector<std::uint64_t> sums_;         // premultiplied R, G, B, A of the current band
    int row_ = 0;
    int bandRows_ = 0;
    cairo_surface_t* surface_ = nullptr;
};

// --- PNG (libpng, row by row) ---------------------------------------------------------------
//
// libpng reports errors by long jumps: the functions that call it hold no C++ object of their
// own, and only libpng's frames are ever jumped over.

struct PngSource {
    Bytes bytes;
    std::size_t at = 0;
    const NextPiece* more = nullptr;  // the pieces after `bytes`, if the file comes in pieces
};

void pngRead(png_structp png, png_bytep out, png_size_t length) {
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    while (length > 0) {
        if (source->at == source->bytes.size()) {
            source->bytes = source->more ? (*source->more)() : Bytes{};
            source->at = 0;
            if (source->bytes.empty()) png_error(png, "cut short");
        }
        const std::size_t taken = std::min(length, source->bytes.size() - source->at);
        std::memcpy(out, source->bytes.data() + source->at, taken);
        source->at += taken, out += taken, length -= taken;
    }
}
void pngFail(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void pngWarn(png_structp, png_const_charp) {}

struct PngLayout {
    int passes = 1;
    int channels = 4;
};

// Reads the header and asks for 8-bit rows, whatever the file holds: straight RGBA, or RGB when
// the image has no transparency.
bool pngPrepare(png_structp png, png_infop info, PngLayout& layout) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_info(png, info);
    const int colorType = png_get_color_type(png, info);
    const int depth = png_get_bit_depth(png, info);
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (depth == 16) png_set_strip_16(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    layout.passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    layout.channels = png_get_channels(png, info);
    return (layout.channels == 3 || layout.channels == 4) &&
           png_get_rowbytes(png, info) == std::size_t{png_get_image_width(png, info)} * layout.channels;
}

// Reads the chunks after the image data up to the closing one, as a file that comes in pieces
// was not checked for it before.
bool pngReadEnd(png_structp png) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_end(png, nullptr);
    return true;
}

// Rows straight into the reducer; an interlaced image's passes first into `frame`.
bool pngReadRows(png_structp png, int height, const PngLayout& layout, std::uint8_t* row, std::uint8_t* frame,
                 std::size_t rowBytes, Reducer& reducer) {
    if (setjmp(png_jmpbuf(png))) return false;
    if (layout.passes == 1) {
        for (int y = 0; y < height; ++y) {
            png_read_row(png, row, nullptr);
            reducer.addRow(row, layout.channels);
        }
        return true;
    }
    for (int pass = 0; pass < layout.passes; ++pass)
        for (int y = 0; y < height; ++y) png_read_row(png, frame + rowBytes * y, nullptr);
    for (int y = 0; y < height; ++y) reducer.addRow(frame + rowBytes * y, layout.channels);
    return true;
}

cairo_surface_t* decodePng(Bytes bytes, const NextPiece* more, const Header& header, Request request) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngFail, pngWarn);
    if (!png) return nullptr;
    png_infop info = png_create_info_struct(png);
    cairo_surface_t* surface = nullptr;
    PngSource source{bytes, 0, more};
    PngLayout layout;
    if (info) {
        png_set_read_fn(png, &source, pngRead);
        png_set_user_limits(png, maximumSide, maximumSide);
        // Every chunk's CRC is still checked; the zlib stream's own checksum over the inflated
        // rows (a tenth of a large image's decoding time) adds nothing to that.
        png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
    }
    if (info && pngPrepare(png, info, layout) && png_get_image_width(png, info) == header.width &&
        png_get_image_height(png, info) == header.height) {
        const Extent own{static_cast<int>(header.width), static_cast<int>(header.height)};
        const std::size_t rowBytes = std::size_t(own.width) * layout.channels;
        // An interlaced image arrives in passes over the whole frame, so it is held whole.
        const bool whole = layout.passes > 1;
        if (!whole || rowBytes * own.height <= wholeFrameBudget) {
            std::vector<std::uint8_t> row(whole ? 0 : rowBytes);
            std::vector<std::uint8_t> frame(whole ? rowBytes * own.height : 0);
            Reducer reducer(own, coverSize(header.width, header.height, request));
            if (reducer.ready() &&
                pngReadRows(png, own.height, layout, row.data(), frame.data(), rowBytes, reducer) &&
                (!more || pngReadEnd(png)))
                surface = reducer.take();
        }
    }
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    return surface;
}

// --- JPEG (libjpeg, at a reduced scale, row by row) -----------------------------------------

struct JpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};
[[noreturn]] void jpegFail(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, 1); }
void jpegQuiet(j_common_ptr) {}

// The Exif orientation (1 to 8) of the first APP1 segment that holds one; 1 without.
int exifOrientation(jpeg_decompress_struct& info) {
    for (jpeg_saved_marker_ptr marker = info.marker_list; marker; marker = marker->next) {
        if (marker->marker != JPEG_APP0 + 1 || marker->data_length < 14) continue;
        const Bytes b(marker->data, marker->data_length);
        if (std::memcmp(b.data(), "Exif\0\0", 6) != 0) continue;
        const Bytes tiff = b.subspan(6);
        const bool little = tiff[0] == 'I' && tiff[1] == 'I';
        if (!little && !(tiff[0] == 'M' && tiff[1] == 'M')) continue;
        const auto u16 = [&](std::size_t at) { return little ? le16(tiff, at) : be16(tiff, at); };
        const auto u32 = [&](std::size_t at) { return little ? le32(tiff, at) : be32(tiff, at); };
        const std::uint64_t directory = u32(4);
        if (directory + 2 > tiff.size()) continue;
        const std::uint32_t entries = u16(directory);
        for (std::uint32_t i = 0; i < entries; ++i) {
            const std::uint64_t at = directory + 2 + std::uint64_t{i} * 12;
            if (at + 12 > tiff.size()) break;
            if (u16(at) == 0x0112 && u16(at + 2) == 3) {
                const std::uint32_t value = u16(at + 8);
                return value >= 1 && value <= 8 ? static_cast<int>(value) : 1;
            }
        }
    }
    return 1;
}

struct JpegPlan {
    Request request;
    std::uint64_t width = 0;
    std::uint64_t height = 0;
    bool cmyk = false;
    bool adobe = false;
    int orientation = 1;
};

// A file that comes in pieces, for libjpeg: at its end, libjpeg's own end marker, as for a file
// in memory.
struct JpegPieces {
    jpeg_source_mgr manager{};
    const NextPiece* next = nullptr;
};

boolean jpegFill(j_decompress_ptr info) {
    static const JOCTET end[] = {0xFF, JPEG_EOI};
    auto* source = reinterpret_cast<JpegPieces*>(info->src);
    const Bytes piece = (*source->next)();
    if (piece.empty()) {
        WARNMS(info, JWRN_JPEG_EOF);
        source->manager.next_input_byte = end;
        source->manager.bytes_in_buffer = sizeof end;
    } else {
        source->manager.next_input_byte = piece.data();
        source->manager.bytes_in_buffer = piece.size();
    }
    return TRUE;
}
void jpegSkip(j_decompress_ptr info, long count) {
    if (count <= 0) return;
    while (count > static_cast<long>(info->src->bytes_in_buffer)) {
        count -= static_cast<long>(info->src->bytes_in_buffer);
        jpegFill(info);
    }
    info->src->next_input_byte += count;
    info->src->bytes_in_buffer -= static_cast<std::size_t>(count);
}
void jpegNothing(j_decompress_ptr) {}

// Reads the markers up to the first scan and sets the decoding's scale and colours; libjpeg
// decodes nothing yet. The file is `bytes`, or comes in `pieces`.
bool jpegPrepare(jpeg_decompress_struct& info, Bytes bytes, JpegPieces* pieces, JpegPlan& plan) {
    if (setjmp(reinterpret_cast<JpegErrors*>(info.err)->jump)) return false;
    jpeg_create_decompress(&info);
    if (pieces) {
        pieces->manager.init_source = jpegNothing;
        pieces->manager.fill_input_buffer = jpegFill;
        pieces->manager.skip_input_data = jpegSkip;
        pieces->manager.resync_to_restart = jpeg_resync_to_restart;
        pieces->manager.term_source = jpegNothing;
        info.src = &pieces->manager;
    } else {
        jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    }
    jpeg_save_markers(&info, JPEG_APP0 + 1, 0xFFFF);
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) return false;
    if (info.image_width != plan.width || info.image_height != plan.height) return false;
    plan.orientation = exifOrientation(info);
    // The smallest of libjpeg's scales (n/8) whose output still covers the drawn size.
    const Extent cover = coverSize(plan.width, plan.height, plan.request);
    unsigned int eighths = 1;
    while (eighths < 8 && ((plan.width * eighths + 7) / 8 < std::uint64_t(cover.width) ||
                           (plan.height * eighths + 7) / 8 < std::uint64_t(cover.height)))
        ++eighths;
    info.scale_num = eighths;
    info.scale_denom = 8;
    plan.cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    plan.adobe = info.saw_Adobe_marker;
    info.out_color_space = plan.cmyk ? JCS_CMYK : JCS_EXT_RGBA;
    // Whole-image buffers (a progressive image's coefficients) past the budget fail the decode.
    info.mem->max_memory_to_use = static_cast<long>(wholeFrameBudget);
    jpeg_calc_output_dimensions(&info);
    return true;
}

bool jpegStart(jpeg_decompress_struct& info, Bytes bytes, JpegPieces* pieces, JpegPlan& plan) {
    if (!jpegPrepare(info, bytes, pieces, plan)) return false;
    if (setjmp(reinterpret_cast<JpegErrors*>(info.err)->jump)) return false;
    jpeg_start_decompress(&info);
    return info.output_components == 4;
}

// The size the rows are reduced to: the covering size, at most libjpeg's scaled output.
Extent jpegReducedSize(const jpeg_decompress_struct& info, const JpegPlan& plan) {
    const Extent target = coverSize(plan.width, plan.height, plan.request);
    return {std::min(target.width, static_cast<int>(info.output_width)),
            std::min(target.height, static_cast<int>(info.output_height))};
}

bool jpegReadRows(jpeg_decompress_struct& info, std::uint8_t* row, bool cmyk, bool adobe, Reducer& reducer) {
    if (setjmp(reinterpret_cast<JpegErrors*>(info.err)->jump)) return false;
    while (info.output_scanline < info.output_height) {
        JSAMPROW rows[] = {row};
        if (jpeg_read_scanlines(&info, rows, 1) != 1) return false;
        if (cmyk)
            for (std::uint32_t x = 0; x < info.output_width; ++x) {
                std::uint8_t* p = row + std::size_t{x} * 4;
                // Adobe's files store the inks inverted.
                const std::uint32_t c = adobe ? p[0] : 255 - p[0], m = adobe ? p[1] : 255 - p[1],
                                    y = adobe ? p[2] : 255 - p[2], k = adobe ? p[3] : 255 - p[3];
                p[0] = static_cast<std::uint8_t>(c * k / 255);
                p[1] = static_cast<std::uint8_t>(m * k / 255);
                p[2] = static_cast<std::uint8_t>(y * k / 255);
                p[3] = 255;
            }
        reducer.addRow(row);
    }
    return true;
}

// The picture turned as its orientation says (the Exif values 2 to 8), into a new surface.
cairo_surface_t* orient(cairo_surface_t* stored, int orientation) {
    const int w = cairo_image_surface_get_width(stored), h = cairo_image_surface_get_height(stored);
    const bool turned = orientation >= 5;
    cairo_surface_t* shown = newSurface(turned ? Extent{h, w} : Extent{w, h});
    if (!shown) return nullptr;
    const int sw = cairo_image_surface_get_stride(stored) / 4, tw = cairo_image_surface_get_stride(shown) / 4;
    const auto* in = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(stored));
    auto* out = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(shown));
    const int outW = turned ? h : w, outH = turned ? w : h;
    for (int y = 0; y < outH; ++y)
        for (int x = 0; x < outW; ++x) {
            int sx = x, sy = y;
            switch (orientation) {
            case 2: sx = w - 1 - x; break;
            case 3: sx = w - 1 - x, sy = h - 1 - y; break;
            case 4: sy = h - 1 - y; break;
            case 5: sx = y, sy = x; break;
            case 6: sx = y, sy = h - 1 - x; break;
            case 7: sx = w - 1 - y, sy = h - 1 - x; break;
            case 8: sx = w - 1 - y, sy = x; break;
            default: break;
            }
            out[std::ptrdiff_t{y} * tw + x] = in[std::ptrdiff_t{sy} * sw + sx];
        }
    cairo_surface_mark_dirty(shown);
    return shown;
}

// A JPEG cut short is not a failure: libjpeg ends it as if complete and the rest is grey, as
// the platform shows it.
cairo_surface_t* decodeJpeg(Bytes bytes, const NextPiece* more, const Header& header, Request request) {
    JpegErrors errors{};
    jpeg_decompress_struct info{};
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = jpegFail;
    errors.manager.output_message = jpegQuiet;
    JpegPlan plan{request, header.width, header.height};
    JpegPieces pieces;
    pieces.next = more;
    cairo_surface_t* surface = nullptr;
    if (jpegStart(info, bytes, more ? &pieces : nullptr, plan)) {
        const Extent output{static_cast<int>(info.output_width), static_cast<int>(info.output_height)};
        const Extent target = jpegReducedSize(info, plan);
        std::vector<std::uint8_t> row(std::size_t(output.width) * 4);
        Reducer reducer(output, target);
        if (reducer.ready() && jpegReadRows(info, row.data(), plan.cmyk, plan.adobe, reducer)) surface = reducer.take();
    }
    jpeg_destroy_decompress(&info);
    if (surface && plan.orientation != 1) {
        cairo_surface_t* shown = orient(surface, plan.orientation);
        cairo_surface_destroy(surface);
        surface = shown;
    }
    return surface;
}

// --- WebP (libwebp, scaled by the decoder) --------------------------------------------------

cairo_surface_t* decodeWebp(Bytes bytes, const Header& header, Request request) {
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config) || WebPGetFeatures(bytes.data(), bytes.size(), &config.input) != VP8_STATUS_OK)
        return nullptr;
    const WebPBitstreamFeatures& features = config.input;
    if (features.has_animation || std::uint64_t(features.width) != header.width ||
        std::uint64_t(features.height) != header.height)
        return nullptr;
    // A lossless image is decoded whole, 4 bytes a pixel; a lossy one's transparency, 1 byte a
    // pixel; a lossy one's colours row by row.
    const std::uint64_t pixels = header.width * header.height;
    const std::uint64_t whole = features.format == 2 ? 4 * pixels : features.has_alpha ? pixels : 0;
    if (whole > wholeFrameBudget) return nullptr;

    const Extent target = coverSize(header.width, header.height, request);
    cairo_surface_t* surface = newSurface(target);
    if (!surface) return nullptr;
    if (target.width != features.width || target.height != features.height) {
        config.options.use_scaling = 1;
        config.options.scaled_width = target.width;
        config.options.scaled_height = target.height;
    }
    // Premultiplied, in the byte order of cairo's native-endian ARGB.
    config.output.colorspace = std::endian::native == std::endian::little ? MODE_bgrA : MODE_Argb;
    config.output.is_external_memory = 1;
    const int stride = cairo_image_surface_get_stride(surface);
    config.output.u.RGBA.rgba = cairo_image_surface_get_data(surface);
    config.output.u.RGBA.stride = stride;
    config.output.u.RGBA.size = static_cast<std::size_t>(stride) * target.height;
    const bool decoded = WebPDecode(bytes.data(), bytes.size(), &config) == VP8_STATUS_OK;
    WebPFreeDecBuffer(&config.output);
    if (!decoded) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    cairo_surface_mark_dirty(surface);
    return surface;
}

// --- AVIF (libavif, whole) ------------------------------------------------------------------

// What decoding an AVIF costs for each of its pixels: the decoder's frame and the RGBA copy.
constexpr std::uint64_t avifBytesPerPixel = 8;

cairo_surface_t* decodeAvif(Bytes bytes, const Header& header, Request request) {
    if (header.width * header.height * avifBytesPerPixel > wholeFrameBudget) return nullptr;
    const lazy::Avif* library = lazy::avif();
    if (!library) return nullptr;
    avifDecoder* decoder = library->decoderCreate();
    if (!decoder) return nullptr;
    decoder->maxThreads = 1;
    cairo_surface_t* surface = nullptr;
    if (library->decoderSetIOMemory(decoder, bytes.data(), bytes.size()) == AVIF_RESULT_OK &&
        library->decoderParse(decoder) == AVIF_RESULT_OK && library->decoderNextImage(decoder) == AVIF_RESULT_OK &&
        decoder->image && decoder->image->width == header.width && decoder->image->height == header.height) {
        avifRGBImage rgb;
        library->rgbImageSetDefaults(&rgb, decoder->image);
        rgb.format = AVIF_RGB_FORMAT_RGBA;
        rgb.depth = 8;
        library->rgbImageAllocatePixels(&rgb);
        if (rgb.pixels && library->imageYUVToRGB(decoder->image, &rgb) == AVIF_RESULT_OK) {
            const Extent own{static_cast<int>(rgb.width), static_cast<int>(rgb.height)};
            Reducer reducer(own, coverSize(rgb.width, rgb.height, request));
            if (reducer.ready()) {
                for (std::uint32_t y = 0; y < rgb.height; ++y) reducer.addRow(rgb.pixels + std::size_t{y} * rgb.rowBytes);
                surface = reducer.take();
            }
        }
        library->rgbImageFreePixels(&rgb);
    }
    library->decoderDestroy(decoder);
    return surface;
}

// The header and the size decodeSurface will give, for the photos whose decoding runs row by row
// (a PNG that is not interlaced, a JPEG that is not progressive), read from their leading bytes
// (up to a JPEG's first scan); nothing for the others, and for leading bytes that do not tell.
std::optional<std::pair<Header, Extent>> rowByRowExtent(Bytes bytes, Request request) {
    const auto header = readHeader(bytes);
    if (!header || !withinLimits(header->width, header->height)) return std::nullopt;
    if (header->format == Format::png) {
        constexpr std::size_t interlaceMethod = 28;  // the IHDR's last byte
        if (bytes.size() <= interlaceMethod || bytes[interlaceMethod] != 0) return std::nullopt;
        return std::pair{*header, coverSize(header->width, header->height, request)};
    }
    if (header->format != Format::jpeg) return std::nullopt;
    JpegErrors errors{};
    jpeg_decompress_struct info{};
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = jpegFail;
    errors.manager.output_message = jpegQuiet;
    JpegPlan plan{request, header->width, header->height};
    std::optional<std::pair<Header, Extent>> extent;
    if (jpegPrepare(info, bytes, nullptr, plan) && !info.progressive_mode) {
        const Extent reduced = jpegReducedSize(info, plan);
        extent = std::pair{*header, plan.orientation >= 5 ? Extent{reduced.height, reduced.width} : reduced};
    }
    jpeg_destroy_decompress(&info);
    return extent;
}

// Pieces of a file handed from the thread that reads it to the one that decodes it, a few at a
// time, so that the file is never held whole.
class PieceChannel {
public:
    // Reading side: waits while the decoder is behind. Once it is done, pieces are dropped, but the
    // file is still read to its end: a photo is only a photo when all of it is sound.
    bool push(Bytes piece) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return pieces_.size() < capacity || ignored_; });
        if (!ignored_) pieces_.emplace_back(piece.begin(), piece.end());
        changed_.notify_all();
        return true;
    }
    void close(bool complete) {
        std::lock_guard lock(mutex_);
        closed_ = true, complete_ = complete;
        changed_.notify_all();
    }
    // Decoding side: the next piece (valid until the next call), empty at the end.
    Bytes next() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return !pieces_.empty() || closed_; });
        if (pieces_.empty()) return {};
        current_ = std::move(pieces_.front());
        pieces_.pop_front();
        changed_.notify_all();
        return current_;
    }
    // The decoder is done: later pieces are dropped, and this waits until the file has been read
    // to its end; whether it was all there.
    bool finish() {
        std::unique_lock lock(mutex_);
        ignored_ = true;
        pieces_.clear();
        changed_.notify_all();
        changed_.wait(lock, [&] { return closed_; });
        return complete_;
    }

private:
    static constexpr std::size_t capacity = 4;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::vector<std::uint8_t>> pieces_;
    std::vector<std::uint8_t> current_;
    bool closed_ = false, complete_ = false, ignored_ = false;
};

// A file read piece by piece by a thread of its own, from the moment this is made.
class PiecesRead {
public:
    explicit PiecesRead(const Image::ByteSource& read)
        : reader_([this, read] {
              bool complete = false;
              try {
                  complete = read([&](Bytes piece) { return channel_.push(piece); });
              } catch (...) {
              }
              channel_.close(complete);
          }) {}
    ~PiecesRead() {
        if (reader_.joinable()) finish();
    }
    PiecesRead(const PiecesRead&) = delete;
    PiecesRead& operator=(const PiecesRead&) = delete;

    Bytes next() { return channel_.next(); }
    // Whether the whole file was read; waits for the reader, dropping what it still reads.
    bool finish() {
        const bool complete = channel_.finish();
        reader_.join();
        return complete;
    }

private:
    PieceChannel channel_;
    std::thread reader_;
};

// Decodes the pieces as they are read; nothing unless the whole file was read.
cairo_surface_t* decodeWhileReading(PiecesRead& pieces, const Header& header, Request request) {
    const NextPiece next = [&] { return pieces.next(); };
    cairo_surface_t* surface = nullptr;
    try {
        surface = header.format == Format::png ? decodePng({}, &next, header, request)
                                               : decodeJpeg({}, &next, header, request);
    } catch (...) {
        // Out of memory: no image, once the reader is done.
    }
    if (!pieces.finish() && surface) {
        cairo_surface_destroy(surface);
        surface = nullptr;
    }
    return surface;
}

thread_local int concurrentDecodings = 0;

}  // namespace

ConcurrentDecoding::ConcurrentDecoding() { ++concurrentDecodings; }
ConcurrentDecoding::~ConcurrentDecoding() { --concurrentDecodings; }

cairo_surface_t* decodeSurface(std::span<const std::uint8_t> bytes, double pixelWidth, double pixelHeight) {
    if (bytes.empty()) return nullptr;
    const auto header = readHeader(bytes);
    if (!header || !withinLimits(header->width, header->height)) return nullptr;
    if (header->format == Format::png && !pngIsComplete(bytes)) return nullptr;
    if (header->format == Format::webp && !webpIsComplete(bytes)) return nullptr;
    Request request;
    if (std::isfinite(pixelWidth) && std::isfinite(pixelHeight)) request = {pixelWidth, pixelHeight};
    switch (header->format) {
    case Format::png: return decodePng(bytes, nullptr, *header, request);
    case Format::jpeg: return decodeJpeg(bytes, nullptr, *header, request);
    case Format::webp: return decodeWebp(bytes, *header, request);
    case Format::avif: return decodeAvif(bytes, *header, request);
    }
    return nullptr;
}

std::optional<Image> Image::fromData(std::span<const std::uint8_t> bytes, ImageSize pointSize, double scale) {
    if (!(scale > 0) || !std::isfinite(scale)) scale = 1.0;
    cairo_surface_t* surface = decodeSurface(bytes, pointSize.width * scale, pointSize.height * scale);
    if (!surface) return std::nullopt;
    Image image = fromSurface(surface, scale);
    cairo_surface_destroy(surface);
    return image;
}

std::optional<Image> Image::fromData(std::span<const std::uint8_t> leading, std::uint64_t length,
                                     const ByteSource& read, ImageSize pointSize, double scale) {
    if (!(scale > 0) || !std::isfinite(scale)) scale = 1.0;
    const double width = pointSize.width * scale, height = pointSize.height * scale;
    Request request;
    if (std::isfinite(width) && std::isfinite(height)) request = {width, height};
    if (concurrentDecodings > 0)
        if (const auto found = rowByRowExtent(leading, request)) {
            auto impl = std::make_shared<Impl>(std::in_place_type<Impl::Pending>);
            auto& pending = std::get<Impl::Pending>(impl->content);
            pending.width = found->second.width;
            pending.height = found->second.height;
            pending.scale = scale;
            try {
                // The reader starts at once, beside the thread that decodes what it reads.
                auto pieces = std::make_shared<PiecesRead>(read);
                pending.decoding = std::async(std::launch::async, [pieces, header = found->first, request]() -> cairo_surface_t* {
                                       try {
                                           return decodeWhileReading(*pieces, header, request);
                                       } catch (...) {
                                           return nullptr;  // drawn again with the photo decoded in place
                                       }
                                   }).share();
                return Impl::make(std::move(impl));
            } catch (const std::system_error&) {
                // No thread to be had: read and decoded here.
            }
        }
    std::vector<std::uint8_t> bytes;
    constexpr std::uint64_t largestHint = 256 * 1024 * 1024;  // no store holds a larger text
    bytes.reserve(static_cast<std::size_t>(std::min(length, largestHint)));
    const bool complete = read([&](Bytes piece) {
        bytes.insert(bytes.end(), piece.begin(), piece.end());
        return true;
    });
    if (!complete) return std::nullopt;
    return fromData(std::span<const std::uint8_t>(bytes), pointSize, scale);
}

}  // namespace uikit

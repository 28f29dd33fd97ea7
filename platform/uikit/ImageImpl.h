#pragma once
// The inside of uikit::Image, shared by the files that make images. Not part of the
// layer's interface.
#include <cairo.h>

#include <array>
#include <filesystem>
#include <future>
#include <mutex>
#include <span>
#include <variant>

#include "uikit/Image.h"

namespace uikit {

// Decoded pixels: an ARGB32 or RGB24 image surface, `scale` pixels per point.
struct RasterImage {
    cairo_surface_t* surface = nullptr;
    double scale = 1.0;
};

// A picture of the asset catalogue, made at build time as one bitmap for each of 1, 2 and 3
// pixels per point; `width` and `height` are its size in points. The bitmap matching the
// resolution it is drawn at is read when first drawn, then kept with the image.
struct CataloguePicture {
    static constexpr int scales = 3;
    std::array<std::filesystem::path, scales> files;  // empty where the catalogue has none
    double width = 0;
    double height = 0;
    mutable std::mutex loading;
    mutable std::array<cairo_surface_t*, scales> loaded{};
    mutable std::array<bool, scales> tried{};
};

// A photo being decoded on a thread of its own (see ConcurrentDecoding). Its size in pixels was
// read from its header; `surface()` waits for the pixels and gives them only when they are that
// size.
struct PendingRaster {
    int width = 0;
    int height = 0;
    double scale = 1.0;
    std::shared_future<cairo_surface_t*> decoding;

    cairo_surface_t* surface() const;
};

struct Image::Impl {
    using Raster = RasterImage;
    using Picture = CataloguePicture;
    using Pending = PendingRaster;

    std::variant<Raster, Picture, Pending> content;

    template <class Kind>
    explicit Impl(std::in_place_type_t<Kind> kind) : content(kind) {}
    ~Impl();
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    static Image make(std::shared_ptr<const Impl> impl) { return Image(std::move(impl)); }
};

// Draws a whole image surface stretched into the rectangle.
void drawSurface(cairo_t* cr, cairo_surface_t* surface, double x, double y, double width, double height);

// Decodes encoded image bytes just large enough to cover `pixelWidth` x `pixelHeight` pixels
// (0: the image's own size) into a new surface, or nothing.
cairo_surface_t* decodeSurface(std::span<const std::uint8_t> bytes, double pixelWidth, double pixelHeight);

// Reads one bitmap of the catalogue at its own size, or nothing.
cairo_surface_t* readCatalogueBitmap(const std::filesystem::path& file);

}  // namespace uikit

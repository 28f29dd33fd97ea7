#pragma once
// The inside of uikit::Image, shared by the files that make images. Not part of the
// layer's interface.
#include <cairo.h>
#include <librsvg/rsvg.h>

#include <mutex>
#include <variant>

#include "uikit/Image.h"

namespace uikit {

// Decoded pixels: an ARGB32 or RGB24 image surface, `scale` pixels per point.
struct RasterImage {
    cairo_surface_t* surface = nullptr;
    double scale = 1.0;
};

// A vector picture, drawn afresh at the target's resolution; `width` and `height` are its
// intrinsic size in points. A handle must not render on two threads at once.
struct VectorImage {
    RsvgHandle* handle = nullptr;
    double width = 0;
    double height = 0;
    mutable std::mutex rendering;
};

struct Image::Impl {
    using Raster = RasterImage;
    using Vector = VectorImage;

    std::variant<Raster, Vector> content;

    template <class Kind>
    explicit Impl(std::in_place_type_t<Kind> kind) : content(kind) {}
    ~Impl();
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    static Image make(std::shared_ptr<const Impl> impl) { return Image(std::move(impl)); }
};

}  // namespace uikit

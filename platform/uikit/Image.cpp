#include "uikit/Image.h"

#include <cairo.h>

namespace uikit {

struct Image::Impl {
    cairo_surface_t* surface = nullptr;
    double scale = 1.0;
    ~Impl() {
        if (surface) cairo_surface_destroy(surface);
    }
};

Image Image::fromSurface(cairo_surface_t* surface, double scale) {
    auto impl = std::make_shared<Impl>();
    impl->surface = cairo_surface_reference(surface);
    impl->scale = scale > 0 ? scale : 1.0;
    return Image(std::move(impl));
}

ImageSize Image::size() const {
    if (!impl_ || !impl_->surface) return {};
    return {cairo_image_surface_get_width(impl_->surface) / impl_->scale,
            cairo_image_surface_get_height(impl_->surface) / impl_->scale};
}

void Image::draw(cairo_t* cr, double x, double y, double width, double height) const {
    if (!impl_ || !impl_->surface) return;
    const int pw = cairo_image_surface_get_width(impl_->surface);
    const int ph = cairo_image_surface_get_height(impl_->surface);
    if (pw <= 0 || ph <= 0 || width <= 0 || height <= 0) return;
    cairo_save(cr);
    cairo_rectangle(cr, x, y, width, height);
    cairo_clip(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, width / pw, height / ph);
    cairo_set_source_surface(cr, impl_->surface, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_restore(cr);
}

// fromData, named and setCatalogueDirectory live in ImageDecoding.cpp and AssetCatalogue.cpp.

}  // namespace uikit

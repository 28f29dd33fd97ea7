#include "uikit/Image.h"

#include "uikit/ImageImpl.h"
#include "uikit/LazyLibraries.h"

namespace uikit {

Image::Impl::~Impl() {
    if (auto* raster = std::get_if<Raster>(&content); raster && raster->surface) cairo_surface_destroy(raster->surface);
    if (auto* vector = std::get_if<Vector>(&content); vector && vector->handle) g_object_unref(vector->handle);
}

Image Image::fromSurface(cairo_surface_t* surface, double scale) {
    auto impl = std::make_shared<Impl>(std::in_place_type<Impl::Raster>);
    auto& raster = std::get<Impl::Raster>(impl->content);
    raster.surface = cairo_surface_reference(surface);
    raster.scale = scale > 0 ? scale : 1.0;
    return Image(std::move(impl));
}

ImageSize Image::size() const {
    if (!impl_) return {};
    if (const auto* vector = std::get_if<Impl::Vector>(&impl_->content)) return {vector->width, vector->height};
    const auto& raster = std::get<Impl::Raster>(impl_->content);
    if (!raster.surface) return {};
    return {cairo_image_surface_get_width(raster.surface) / raster.scale,
            cairo_image_surface_get_height(raster.surface) / raster.scale};
}

void Image::draw(cairo_t* cr, double x, double y, double width, double height) const {
    if (!impl_ || width <= 0 || height <= 0) return;
    if (auto* vector = std::get_if<Impl::Vector>(&impl_->content)) {
        if (!vector->handle || vector->width <= 0 || vector->height <= 0) return;
        cairo_save(cr);
        cairo_rectangle(cr, x, y, width, height);
        cairo_clip(cr);
        cairo_translate(cr, x, y);
        cairo_scale(cr, width / vector->width, height / vector->height);
        const RsvgRectangle viewport{0, 0, vector->width, vector->height};
        {
            std::lock_guard lock(vector->rendering);
            // A vector picture exists only once the library has been opened.
            lazy::rsvg()->renderDocument(vector->handle, cr, &viewport, nullptr);
        }
        cairo_restore(cr);
        return;
    }
    const auto& raster = std::get<Impl::Raster>(impl_->content);
    if (!raster.surface) return;
    const int pw = cairo_image_surface_get_width(raster.surface);
    const int ph = cairo_image_surface_get_height(raster.surface);
    if (pw <= 0 || ph <= 0) return;
    cairo_save(cr);
    cairo_rectangle(cr, x, y, width, height);
    cairo_clip(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, width / pw, height / ph);
    cairo_set_source_surface(cr, raster.surface, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_restore(cr);
}

// fromData lives in ImageDecoding.cpp; named and setCatalogueDirectory in AssetCatalogue.cpp.

}  // namespace uikit

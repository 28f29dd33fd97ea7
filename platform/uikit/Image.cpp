/*
 * Images hold one of three kinds of content in the variant inside Impl: a decoded Raster, a
 * Pending decode running on threads of its own behind a shared future, or a catalogue Picture with
 * one bitmap file per scale. size, draw and the decoding queries branch on that kind, and every
 * kind paints through drawSurface, which stretches a cairo surface over a rectangle.
 */
#include "uikit/Image.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "uikit/ImageImpl.h"

namespace uikit {

// get() blocks until the decoding thread ends; a result whose pixel size differs from the promised
// width and height counts as failed, so the size reported earlier stays true.
cairo_surface_t* PendingRaster::surface() const {
    if (!decoding.valid()) return nullptr;
    cairo_surface_t* decoded = decoding.get();
    if (!decoded || cairo_image_surface_get_width(decoded) != width || cairo_image_surface_get_height(decoded) != height)
        return nullptr;
    return decoded;
}

Image::Impl::~Impl() {
    // Each kind releases the references it owns; for Pending, get() first waits for a decoding
    // still running.
    if (auto* raster = std::get_if<Raster>(&content); raster && raster->surface) cairo_surface_destroy(raster->surface);
    if (auto* pending = std::get_if<Pending>(&content); pending && pending->decoding.valid())
        if (cairo_surface_t* decoded = pending->decoding.get()) cairo_surface_destroy(decoded);
    if (auto* picture = std::get_if<Picture>(&content))
        for (cairo_surface_t* surface : picture->loaded)
            if (surface) cairo_surface_destroy(surface);
}

Image Image::fromSurface(cairo_surface_t* surface, double scale) {
    auto impl = std::make_shared<Impl>(std::in_place_type<Impl::Raster>);
    auto& raster = std::get<Impl::Raster>(impl->content);
    // The image takes its own reference, so the caller may still destroy its own; a zero, negative
    // or NaN scale becomes 1.
    raster.surface = cairo_surface_reference(surface);
    raster.scale = scale > 0 ? scale : 1.0;
    return Image(std::move(impl));
}

ImageSize Image::size() const {
    if (!impl_) return {};
    if (const auto* picture = std::get_if<Impl::Picture>(&impl_->content)) return {picture->width, picture->height};
    if (const auto* pending = std::get_if<Impl::Pending>(&impl_->content))
        return {pending->width / pending->scale, pending->height / pending->scale};
    const auto& raster = std::get<Impl::Raster>(impl_->content);
    if (!raster.surface) return {};
    return {cairo_image_surface_get_width(raster.surface) / raster.scale,
            cairo_image_surface_get_height(raster.surface) / raster.scale};
}

void drawSurface(cairo_t* cr, cairo_surface_t* surface, double x, double y, double width, double height) {
    const int pw = cairo_image_surface_get_width(surface);
    const int ph = cairo_image_surface_get_height(surface);
    // An empty surface would divide by zero in the scale below.
    if (pw <= 0 || ph <= 0) return;
    cairo_save(cr);
    cairo_rectangle(cr, x, y, width, height);
    cairo_clip(cr);
    cairo_translate(cr, x, y);
    // A 300-pixel-wide surface drawn 150 units wide is scaled by 0.5.
    cairo_scale(cr, width / pw, height / ph);
    cairo_set_source_surface(cr, surface, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_restore(cr);
}

namespace {

// The catalogue's bitmap for the resolution of the drawing: the smallest that has at least as
// many pixels per point as the target, else the largest there is.
cairo_surface_t* pictureBitmap(const CataloguePicture& picture, cairo_t* cr, double width, double height) {
    double dx = width, dy = height;
    cairo_user_to_device_distance(cr, &dx, &dy);
    // Device pixels per point, e.g. a 100-point picture drawn 100 units wide at device scale 2
    // gives 2.
    const double needed = std::max(std::abs(dx) / picture.width, std::abs(dy) / picture.height);
    int chosen = -1;
    // With only 1x and 3x files and 2 needed, index 0 is too small, index 1 is empty and index 2
    // is chosen; the 1e-9 keeps rounding from skipping an exact match.
    for (int i = 0; i < CataloguePicture::scales; ++i) {
        if (picture.files[i].empty()) continue;
        chosen = i;
        if (i + 1 >= needed - 1e-9) break;
    }
    if (chosen < 0) return nullptr;
    // Each bitmap is read at most once, and a failed read, left null, is not tried again.
    std::lock_guard lock(picture.loading);
    if (!picture.tried[chosen]) {
        picture.tried[chosen] = true;
        picture.loaded[chosen] = readCatalogueBitmap(picture.files[chosen]);
    }
    return picture.loaded[chosen];
}

}  // namespace

void Image::draw(cairo_t* cr, double x, double y, double width, double height) const {
    // The negated comparisons also turn away NaN sizes.
    if (!impl_ || !(width > 0) || !(height > 0)) return;
    if (const auto* picture = std::get_if<Impl::Picture>(&impl_->content)) {
        if (!(picture->width > 0) || !(picture->height > 0)) return;
        if (cairo_surface_t* bitmap = pictureBitmap(*picture, cr, width, height))
            drawSurface(cr, bitmap, x, y, width, height);
        return;
    }
    if (const auto* pending = std::get_if<Impl::Pending>(&impl_->content)) {
        if (cairo_surface_t* surface = pending->surface()) drawSurface(cr, surface, x, y, width, height);
        return;
    }
    const auto& raster = std::get<Impl::Raster>(impl_->content);
    if (raster.surface) drawSurface(cr, raster.surface, x, y, width, height);
}

bool Image::decodingFailed() const {
    const auto* pending = impl_ ? std::get_if<Impl::Pending>(&impl_->content) : nullptr;
    return pending && !pending->surface();
}

bool Image::decoding() const {
    const auto* pending = impl_ ? std::get_if<Impl::Pending>(&impl_->content) : nullptr;
    // A zero wait only polls, so this never blocks.
    return pending && pending->decoding.valid() &&
           pending->decoding.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
}

// fromData lives in ImageDecoding.cpp; named and setCatalogueDirectory in AssetCatalogue.cpp.

}  // namespace uikit

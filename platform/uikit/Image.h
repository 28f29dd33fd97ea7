#pragma once
// An image as the views draw it: either decoded pixels or a vector picture. Images are
// immutable and cheap to copy (the pixels are shared).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "uikit/Geometry.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace uikit {

using ImageSize = Size;

// While one of these lives on a thread, Image::fromData with a byte source may read and decode
// on threads of its own (see there). Whoever holds one checks decodingFailed() on the images it
// drew, and makes them again without it when one failed.
class ConcurrentDecoding {
public:
    ConcurrentDecoding();
    ~ConcurrentDecoding();
    ConcurrentDecoding(const ConcurrentDecoding&) = delete;
    ConcurrentDecoding& operator=(const ConcurrentDecoding&) = delete;
};

class Image {
public:
    // Holds a reference to an ARGB32 or RGB24 cairo image surface; `scale` pixels per point.
    static Image fromSurface(cairo_surface_t* surface, double scale = 1.0);

    // Decodes encoded image bytes, at most as large as needed to cover `pointSize`
    // points at `scale` pixels per point while keeping the aspect ratio (aspect fill).
    // Nothing when the bytes are not an image that can be decoded.
    static std::optional<Image> fromData(std::span<const std::uint8_t> bytes, ImageSize pointSize,
                                         double scale);
    // The bytes `read` hands to its sink piece by piece, from the first (true when it handed them
    // all), of which `leading` are the first and `length` about how many there are. While a
    // ConcurrentDecoding lives on this thread, a photo decoded row by row (a JPEG that is not
    // progressive, a PNG that is not interlaced) whose size its leading bytes tell is read and
    // decoded on threads of its own, a few pieces at a time, and this returns at once with that
    // size; drawing the image waits for its pixels. Otherwise `read` runs here, before decoding.
    using ByteSink = std::function<bool(std::span<const std::uint8_t>)>;
    using ByteSource = std::function<bool(const ByteSink&)>;
    static std::optional<Image> fromData(std::span<const std::uint8_t> leading, std::uint64_t length,
                                         const ByteSource& read, ImageSize pointSize, double scale);

    // Whether this image was read and decoded on threads of its own and turned out not to be an
    // image after all (it then draws nothing). Waits for the decoding.
    bool decodingFailed() const;
    // Whether its pixels are still being decoded on threads of its own: drawing it now would wait.
    bool decoding() const;

    // The image of that name in the asset catalogue (see setCatalogueDirectory), or nothing.
    static std::optional<Image> named(std::string_view name);
    static void setCatalogueDirectory(std::string path);

    // The image's own size in points.
    ImageSize size() const;

    // Draws the whole image stretched into the rectangle (user-space units of `cr`).
    void draw(cairo_t* cr, double x, double y, double width, double height) const;

    bool operator==(const Image& other) const { return impl_ == other.impl_; }

    struct Impl;

private:
    explicit Image(std::shared_ptr<const Impl> impl) : impl_(std::move(impl)) {}
    std::shared_ptr<const Impl> impl_;
};

}  // namespace uikit

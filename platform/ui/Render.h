#pragma once
// The last drawing step: a laid-out tree drawn with cairo. Drawing reads the layout and never
// changes it.
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "ui/Layout.h"
#include "ui/View.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace ui {

// Draws `root` on `cr` in points: the caller's transformation maps points to pixels.
void render(const LayoutNode& root, cairo_t* cr);

// Adds the outline of `shape` in `rect` to the current path.
void addShapePath(cairo_t* cr, const Shape& shape, Rect rect);

// An ARGB32 image (premultiplied, as cairo keeps it).
class Bitmap {
public:
    Bitmap(int width, int height);
    explicit Bitmap(cairo_surface_t* adopted);
    static std::optional<Bitmap> readPNG(const std::string& path);

    int width() const;
    int height() const;
    // 0xAARRGGBB, premultiplied; 0 outside the image.
    std::uint32_t pixel(int x, int y) const;
    cairo_surface_t* surface() const { return surface_.get(); }
    // Replaces the file at `path` with the image as a PNG, whole or not at all
    // (foundation::replaceFile); on failure `reason` (when given) says why.
    bool writePNG(const std::string& path, std::string* reason = nullptr) const;

private:
    std::shared_ptr<cairo_surface_t> surface_;
};

// All three steps for `view` in a canvas of `size` points at `environment.displayScale` pixels per
// point (rounded up to whole pixels, at most maximumImageSide a side), on a transparent background.
inline constexpr int maximumImageSide = 4096;
struct Rendering {
    LayoutNode layout;
    Bitmap image;
    std::optional<std::string> widgetURL;
};
Rendering renderView(const View& view, const Environment& environment, Size size);

// renderView, written to a PNG file (replaced whole or not at all). `layout` is the laid-out tree
// (toJSON gives it as JSON); `error` is the reason when the file could not be written ("No such
// file or directory").
struct RenderResult {
    LayoutNode layout;
    std::optional<std::string> widgetURL;
    std::optional<std::string> error;
};
RenderResult renderToPNG(const View& view, const Environment& environment, Size size, const std::string& path);

// The same drawing as an SVG file (text as outlines), written as the PNG file is.
RenderResult renderToSVG(const View& view, const Environment& environment, Size size, const std::string& path);

}  // namespace ui

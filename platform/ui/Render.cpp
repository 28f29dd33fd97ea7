#include "ui/Render.h"

#include <cairo-svg.h>
#include <cairo.h>
#include <png.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <optional>
#include <vector>

#include "foundation/ProgramOutput.h"
#include "ui/TextEngine.h"

namespace ui {

namespace {

// The continuous ("squircle") corner: where the curve leaves the edge, in units of the radius, and
// the points of its path to the next edge (curve, line, curve, line, curve), each measured from
// the corner along the arriving and the leaving edge.
constexpr double continuousReach = 1.52866483;
using CornerPath = std::array<std::array<double, 2>, 12>;
constexpr CornerPath continuousCorner = {{
    {continuousReach, 0},                                                         // start
    {1.08849323, 0}, {0.86840689, 0.02229992}, {0.66993427, 0.06549600},          // curve
    {0.63149399, 0.07491100},                                                     // line
    {0.37282392, 0.16905899}, {0.16905899, 0.37282392}, {0.07491100, 0.63149399},  // curve
    {0.06549600, 0.66993427},                                                     // line
    {0.02229992, 0.86840689}, {0, 1.08849323}, {0, continuousReach},              // curve
}};

// A quarter circle of the same radius in the same five pieces: three arcs of 30 degrees, joined by
// lines of no length.
CornerPath circularCorner() {
    const double k = 4.0 / 3.0 * std::tan(M_PI / 24);  // control distance of a 30-degree arc
    const double c = std::cos(M_PI / 6), s = std::sin(M_PI / 6);
    const std::array<double, 2> a{1 - s, 1 - c};  // the points at 30 and 60 degrees from the edge
    return {{
        {1, 0},
        {1 - k, 0}, {a[0] + c * k, a[1] - s * k}, {a[0], a[1]},
        {a[0], a[1]},
        {a[0] - c * k, a[1] + s * k}, {a[1] + s * k, a[0] - c * k}, {a[1], a[0]},
        {a[1], a[0]},
        {a[1] - s * k, a[0] + c * k}, {0, 1 - k}, {0, 1},
    }};
}

// A rounded rectangle with continuous corners. The radius is kept (up to half the shorter side);
// where the sides are too short for the whole smoothed curve, the smoothing is reduced toward a
// circular arc just enough for the corners to meet, so that half the shorter side gives a capsule
// whose ends are round across the whole height.
void continuousRect(cairo_t* cr, Rect r, double radius) {
    const double half = std::min(r.width, r.height) / 2;
    radius = std::clamp(radius, 0.0, half);
    if (radius <= 0) {
        cairo_rectangle(cr, r.x, r.y, r.width, r.height);
        return;
    }
    const double smoothing = std::clamp((half / radius - 1) / (continuousReach - 1), 0.0, 1.0);
    CornerPath path = continuousCorner;
    if (smoothing < 1) {
        static const CornerPath circular = circularCorner();
        for (std::size_t i = 0; i < path.size(); ++i)
            for (int j = 0; j < 2; ++j) path[i][j] = circular[i][j] + (continuousCorner[i][j] - circular[i][j]) * smoothing;
    }
    // Each corner maps (along the arriving edge, along the leaving edge) to canvas coordinates.
    struct Corner {
        double x, y, ax, ay, bx, by;
    };
    const Corner corners[] = {
        {r.maxX(), r.minY(), -1, 0, 0, 1},  // top trailing: arrive along the top, leave down
        {r.maxX(), r.maxY(), 0, -1, -1, 0},  // bottom trailing
        {r.minX(), r.maxY(), 1, 0, 0, -1},   // bottom leading
        {r.minX(), r.minY(), 0, 1, 1, 0},    // top leading
    };
    cairo_new_sub_path(cr);
    for (const Corner& c : corners) {
        auto px = [&](std::size_t i) { return c.x + (path[i][0] * c.ax + path[i][1] * c.bx) * radius; };
        auto py = [&](std::size_t i) { return c.y + (path[i][0] * c.ay + path[i][1] * c.by) * radius; };
        cairo_line_to(cr, px(0), py(0));
        cairo_curve_to(cr, px(1), py(1), px(2), py(2), px(3), py(3));
        cairo_line_to(cr, px(4), py(4));
        cairo_curve_to(cr, px(5), py(5), px(6), py(6), px(7), py(7));
        cairo_line_to(cr, px(8), py(8));
        cairo_curve_to(cr, px(9), py(9), px(10), py(10), px(11), py(11));
    }
    cairo_close_path(cr);
}

void circularRect(cairo_t* cr, Rect r, double radius) {
    radius = std::clamp(radius, 0.0, std::min(r.width, r.height) / 2);
    if (radius <= 0) {
        cairo_rectangle(cr, r.x, r.y, r.width, r.height);
        return;
    }
    cairo_new_sub_path(cr);
    cairo_arc(cr, r.maxX() - radius, r.minY() + radius, radius, -M_PI / 2, 0);
    cairo_arc(cr, r.maxX() - radius, r.maxY() - radius, radius, 0, M_PI / 2);
    cairo_arc(cr, r.minX() + radius, r.maxY() - radius, radius, M_PI / 2, M_PI);
    cairo_arc(cr, r.minX() + radius, r.minY() + radius, radius, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

bool finite(Rect r) {
    return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) && std::isfinite(r.height);
}

bool drawable(Rect r) { return finite(r) && r.width > 0 && r.height > 0; }

void setSource(cairo_t* cr, const Color& c, bool withOpacity = true) {
    cairo_set_source_rgba(cr, c.red, c.green, c.blue, withOpacity ? std::clamp(c.opacity, 0.0, 1.0) : 1.0);
}

// Colour emoji ignore the source's alpha: glyphs are drawn opaque into a group that is then
// painted with the colour's opacity.
template <class Draw>
void withOpacity(cairo_t* cr, double opacity, Draw draw) {
    opacity = std::clamp(opacity, 0.0, 1.0);
    if (opacity >= 1) {
        draw();
        return;
    }
    if (opacity <= 0) return;
    cairo_push_group(cr);
    draw();
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, opacity);
}

Rect outset(Rect r, double by) { return {r.x - by, r.y - by, r.width + 2 * by, r.height + 2 * by}; }

Rect intersection(Rect a, Rect b) {
    const double x = std::max(a.minX(), b.minX()), y = std::max(a.minY(), b.minY());
    return {x, y, std::max(0.0, std::min(a.maxX(), b.maxX()) - x), std::max(0.0, std::min(a.maxY(), b.maxY()) - y)};
}

bool meet(Rect a, Rect b) { return a.minX() < b.maxX() && b.minX() < a.maxX() && a.minY() < b.maxY() && b.minY() < a.maxY(); }

// Draws a laid-out tree in its order. Where photos may wait, one still being decoded when its turn
// comes is drawn once its pixels are there: just before anything that may paint one of the pixels
// it may paint, or at the end. Drawings that share no pixel come out the same in either order, so
// the picture is the one every photo drawn in its turn makes, while the rest is drawn during the
// decoding.
class Painter {
public:
    Painter(cairo_t* cr, bool photosMayWait) : cr_(cr), photosMayWait_(photosMayWait) {
        double x = 1, y = 0;
        cairo_user_to_device_distance(cr, &x, &y);
        const double pixel = std::hypot(x, y);
        // Two pixels: antialiasing and image filters reach one pixel past the shapes they draw.
        margin_ = pixel > 0 && std::isfinite(pixel) ? 2 / pixel : 2;
    }

    void draw(const LayoutNode& n);

    // Draws the photos still waiting, in their order.
    void finish() { drawWaitingMeeting(std::nullopt); }

private:
    struct Waiting {
        const LayoutNode* node;
        std::vector<const LayoutNode*> clips;  // its clip nodes, outermost first
        Rect reach;
    };

    void drawChildren(const LayoutNode& n) {
        for (const auto& c : n.children) draw(c);
    }

    // Draws, in their order, the waiting photos that may paint within `reach` (all of them
    // without one).
    void drawWaitingMeeting(std::optional<Rect> reach) {
        if (waiting_.empty()) return;
        std::vector<Waiting> still;
        for (auto& w : waiting_) {
            if (reach && finite(*reach) && !meet(*reach, w.reach)) {
                still.push_back(std::move(w));
                continue;
            }
            cairo_save(cr_);
            cairo_reset_clip(cr_);
            for (const LayoutNode* clip : w.clips) applyClip(*clip);
            drawBitmap(*w.node);
            cairo_restore(cr_);
        }
        waiting_ = std::move(still);
    }

    void applyClip(const LayoutNode& n) {
        cairo_new_path(cr_);
        if (drawable(n.frame)) addShapePath(cr_, std::get<resolved::Clip>(n.kind).shape, n.frame);
        cairo_clip(cr_);
    }

    void drawBitmap(const LayoutNode& n) {
        const Rect f = n.frame;
        if (drawable(f)) std::get<resolved::Bitmap>(n.kind).image.draw(cr_, f.x, f.y, f.width, f.height);
    }

    // Where the ink of a node's text lines may reach; nothing when they have none.
    std::optional<Rect> textReach(const LayoutNode& n, const resolved::Text& text) {
        std::optional<Rect> reach;
        for (const auto& line : n.lines) {
            const Rect ink = textLineInk(line, text.font, {n.frame.x, n.frame.y});
            if (!finite(ink)) return Rect{-infinity, -infinity, infinity, infinity};
            if (ink.width <= 0 || ink.height <= 0) continue;
            reach = reach ? Rect{std::min(reach->minX(), ink.minX()), std::min(reach->minY(), ink.minY()),
                                 std::max(reach->maxX(), ink.maxX()) - std::min(reach->minX(), ink.minX()),
                                 std::max(reach->maxY(), ink.maxY()) - std::min(reach->minY(), ink.minY())}
                          : ink;
        }
        if (reach) reach = outset(*reach, margin_);
        return reach;
    }

    cairo_t* cr_;
    bool photosMayWait_;
    double margin_;
    std::vector<Waiting> waiting_;
    std::vector<const LayoutNode*> clips_;  // the clip nodes around the node being drawn
    int groups_ = 0;                        // the opacity groups open around it
};

void Painter::draw(const LayoutNode& n) {
    const Rect f = n.frame;
    cairo_t* cr = cr_;
    std::visit(
        [&](const auto& k) {
            using K = std::decay_t<decltype(k)>;
            if constexpr (std::is_same_v<K, resolved::Text>) {
                if (n.lines.empty()) return;
                if (!waiting_.empty())
                    if (const auto reach = textReach(n, k)) drawWaitingMeeting(*reach);
                withOpacity(cr, k.color.opacity, [&] {
                    setSource(cr, k.color, false);
                    for (const auto& line : n.lines) drawTextLine(cr, line, k.font, {f.x, f.y});
                });
            } else if constexpr (std::is_same_v<K, resolved::Symbol>) {
                if (!waiting_.empty()) drawWaitingMeeting(outset(symbolInk(k.codepoint, k.font, f), margin_));
                withOpacity(cr, k.color.opacity, [&] {
                    setSource(cr, k.color, false);
                    drawSymbol(cr, k.codepoint, k.font, f);
                });
            } else if constexpr (std::is_same_v<K, resolved::Bitmap>) {
                if (!drawable(f)) return;
                // Each clip shape lies within its frame.
                Rect reach = f;
                for (const LayoutNode* clip : clips_) reach = intersection(reach, clip->frame);
                reach = outset(reach, margin_);
                drawWaitingMeeting(reach);
                if (photosMayWait_ && groups_ == 0 && k.image.decoding()) {
                    waiting_.push_back({&n, clips_, reach});
                    return;
                }
                drawBitmap(n);
            } else if constexpr (std::is_same_v<K, resolved::ShapeFill>) {
                if (!drawable(f)) return;
                // A stroke's mitred corners reach at most five line widths past the outline.
                drawWaitingMeeting(outset(f, (k.strokeWidth ? 5 * std::abs(*k.strokeWidth) : 0) + margin_));
                cairo_new_path(cr);
                addShapePath(cr, k.shape, f);
                setSource(cr, k.color);
                if (k.strokeWidth) {
                    if (*k.strokeWidth <= 0) return;
                    cairo_set_line_width(cr, *k.strokeWidth);
                    cairo_stroke(cr);
                } else {
                    cairo_fill(cr);
                }
            } else if constexpr (std::is_same_v<K, resolved::Gradient>) {
                if (!drawable(f) || k.colors.empty()) return;
                drawWaitingMeeting(outset(f, margin_));
                cairo_pattern_t* pattern =
                    cairo_pattern_create_linear(f.x + k.start.x * f.width, f.y + k.start.y * f.height,
                                                f.x + k.end.x * f.width, f.y + k.end.y * f.height);
                const std::size_t count = k.colors.size();
                for (std::size_t i = 0; i < count; ++i) {
                    const Color& c = k.colors[i];
                    double offset = count == 1 ? 0 : double(i) / double(count - 1);
                    cairo_pattern_add_color_stop_rgba(pattern, offset, c.red, c.green, c.blue,
                                                      std::clamp(c.opacity, 0.0, 1.0));
                }
                cairo_rectangle(cr, f.x, f.y, f.width, f.height);
                cairo_set_source(cr, pattern);
                cairo_fill(cr);
                cairo_pattern_destroy(pattern);
            } else if constexpr (std::is_same_v<K, resolved::ColorFill>) {
                if (!drawable(f)) return;
                drawWaitingMeeting(outset(f, margin_));
                cairo_rectangle(cr, f.x, f.y, f.width, f.height);
                setSource(cr, k.color);
                cairo_fill(cr);
            } else if constexpr (std::is_same_v<K, resolved::Clip>) {
                cairo_save(cr);
                applyClip(n);
                clips_.push_back(&n);
                drawChildren(n);
                clips_.pop_back();
                cairo_restore(cr);
            } else if constexpr (std::is_same_v<K, resolved::Opacity>) {
                // A group is drawn on a surface of its own: nothing waits across its edges.
                const bool group = !(k.opacity >= 1);
                if (group) drawWaitingMeeting(std::nullopt);
                groups_ += group;
                withOpacity(cr, k.opacity, [&] { drawChildren(n); });
                groups_ -= group;
            } else if constexpr (std::is_same_v<K, resolved::Decoration>) {
                if (k.overlay) {
                    drawChildren(n);
                } else {
                    if (n.children.size() > 1) draw(n.children[1]);
                    if (!n.children.empty()) draw(n.children[0]);
                }
            } else {
                drawChildren(n);
            }
        },
        n.kind);
}

// Draws the tree on `cr`. With `photosMayWait`, photos still being decoded wait as the painter lets
// them, which needs a context with no clip of its own: each waiting photo is drawn under its own
// clips alone.
void paint(const LayoutNode& root, cairo_t* cr, bool photosMayWait) {
    cairo_save(cr);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_GRAY);
    Painter painter(cr, photosMayWait);
    painter.draw(root);
    painter.finish();
    cairo_restore(cr);
}

Rendering drawOnce(const View& view, const Environment& environment, Size size) {
    double scale = environment.displayScale > 0 && std::isfinite(environment.displayScale) ? environment.displayScale : 1;
    LayoutNode laidOut = layout(resolve(view, environment), size);
    auto pixels = [&](double points) {
        double p = std::ceil(points * scale - 1e-9);
        return std::isfinite(p) ? int(std::clamp(p, 1.0, double(maximumImageSide))) : 1;
    };
    int width = pixels(size.width);
    int height = pixels(size.height);
    Bitmap image(width, height);
    cairo_t* cr = cairo_create(image.surface());
    cairo_scale(cr, scale, scale);
    paint(laidOut, cr, true);
    cairo_destroy(cr);
    cairo_surface_flush(image.surface());
    auto url = widgetURL(laidOut);
    return Rendering{std::move(laidOut), std::move(image), std::move(url)};
}

bool anImageFailed(const LayoutNode& node) {
    if (const auto* bitmap = std::get_if<resolved::Bitmap>(&node.kind); bitmap && bitmap->image.decodingFailed()) return true;
    return std::any_of(node.children.begin(), node.children.end(), anImageFailed);
}

// Photos are read and decoded alongside the layout and the drawing of the rest, each from the
// moment the view that shows it asks for it. One that turns out not to be an image after all is
// found only after its view chose it over what it shows without a photo: then the whole drawing is
// made again with every photo read and decoded in place, so that each view chooses as it always does.
Rendering renderAt(const View& view, const Environment& environment, Size size) {
    {
        uikit::ConcurrentDecoding concurrently;
        Rendering rendering = drawOnce(view, environment, size);
        if (!anImageFailed(rendering.layout)) return rendering;
    }
    return drawOnce(view, environment, size);
}

}  // namespace

void addShapePath(cairo_t* cr, const Shape& shape, Rect r) {
    switch (shape.kind) {
        case Shape::Kind::rectangle: cairo_rectangle(cr, r.x, r.y, r.width, r.height); break;
        case Shape::Kind::circle:
            cairo_new_sub_path(cr);
            cairo_arc(cr, r.midX(), r.midY(), std::min(r.width, r.height) / 2, 0, 2 * M_PI);
            cairo_close_path(cr);
            break;
        case Shape::Kind::capsule:
            if (shape.style == RoundedCornerStyle::continuous)
                continuousRect(cr, r, std::min(r.width, r.height) / 2);
            else
                circularRect(cr, r, std::min(r.width, r.height) / 2);
            break;
        case Shape::Kind::roundedRectangle:
            if (shape.style == RoundedCornerStyle::continuous)
                continuousRect(cr, r, shape.cornerRadius);
            else
                circularRect(cr, r, shape.cornerRadius);
            break;
    }
}

void render(const LayoutNode& root, cairo_t* cr) { paint(root, cr, false); }

Bitmap::Bitmap(int width, int height)
    : Bitmap(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(0, width), std::max(0, height))) {}

Bitmap::Bitmap(cairo_surface_t* adopted) : surface_(adopted, cairo_surface_destroy) {}

std::optional<Bitmap> Bitmap::readPNG(const std::string& path) {
    cairo_surface_t* png = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(png) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(png);
        return std::nullopt;
    }
    // Same pixel format as the renderings, whatever the file held.
    Bitmap out(cairo_image_surface_get_width(png), cairo_image_surface_get_height(png));
    cairo_t* cr = cairo_create(out.surface());
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, png, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(png);
    cairo_surface_flush(out.surface());
    return out;
}

int Bitmap::width() const { return cairo_image_surface_get_width(surface_.get()); }
int Bitmap::height() const { return cairo_image_surface_get_height(surface_.get()); }

std::uint32_t Bitmap::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width() || y >= height()) return 0;
    const unsigned char* data = cairo_image_surface_get_data(surface_.get());
    int stride = cairo_image_surface_get_stride(surface_.get());
    return reinterpret_cast<const std::uint32_t*>(data + y * stride)[x];
}

namespace {

cairo_status_t writeToStream(void* stream, const unsigned char* data, unsigned int length) {
    return std::fwrite(data, 1, length, static_cast<std::FILE*>(stream)) == length ? CAIRO_STATUS_SUCCESS
                                                                                 : CAIRO_STATUS_WRITE_ERROR;
}

// The rows of an ARGB32 or RGB24 surface as 8-bit RGB, or RGBA when some pixel is not opaque,
// alpha no longer premultiplied (rounded as cairo's own PNG writer rounds it). A fast
// compression level and one filter: a drawing is written once and read rarely. libpng reports
// errors by a long jump back here, so nothing of C++ lives in this function.
bool writePNGRows(png_structp png, png_infop info, std::FILE* stream, cairo_surface_t* surface, bool alpha,
                  unsigned char* row) {
    if (setjmp(png_jmpbuf(png))) return false;
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    png_init_io(png, stream);
    png_set_compression_level(png, 2);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_set_IHDR(png, info, width, height, 8, alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        const auto* in = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        unsigned char* out = row;
        for (int x = 0; x < width; ++x) {
            const std::uint32_t pixel = in[x];
            const std::uint32_t a = alpha ? pixel >> 24 : 255;
            const std::uint32_t r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
            if (a == 255) {
                *out++ = static_cast<unsigned char>(r), *out++ = static_cast<unsigned char>(g),
                *out++ = static_cast<unsigned char>(b);
            } else if (a == 0) {
                *out++ = 0, *out++ = 0, *out++ = 0;
            } else {
                *out++ = static_cast<unsigned char>((r * 255 + a / 2) / a);
                *out++ = static_cast<unsigned char>((g * 255 + a / 2) / a);
                *out++ = static_cast<unsigned char>((b * 255 + a / 2) / a);
            }
            if (alpha) *out++ = static_cast<unsigned char>(a);
        }
        png_write_row(png, row);
    }
    png_write_end(png, info);
    return true;
}

// Failures are told by encodePNG's result, not on the standard error.
[[noreturn]] void failPNG(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void quietPNGWarning(png_structp, png_const_charp) {}

// The image as a PNG on `stream`.
bool encodePNG(cairo_surface_t* surface, std::FILE* stream) {
    cairo_surface_flush(surface);
    const cairo_format_t format = cairo_image_surface_get_format(surface);
    if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24)
        return cairo_surface_write_to_png_stream(surface, writeToStream, stream) == CAIRO_STATUS_SUCCESS;
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    if (width <= 0 || height <= 0) return false;
    bool alpha = false;
    if (format == CAIRO_FORMAT_ARGB32) {
        const unsigned char* data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        for (int y = 0; y < height && !alpha; ++y) {
            const auto* in = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
            alpha = std::any_of(in, in + width, [](std::uint32_t pixel) { return pixel >> 24 != 0xFF; });
        }
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, failPNG, quietPNGWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    std::vector<unsigned char> row(static_cast<std::size_t>(width) * 4);
    const bool written = info && writePNGRows(png, info, stream, surface, alpha, row.data());
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return written;
}

}  // namespace

bool Bitmap::writePNG(const std::string& path, std::string* reason) const {
    auto error = foundation::replaceFile(path, [&](std::FILE* stream) { return encodePNG(surface_.get(), stream); });
    if (error && reason) *reason = *error;
    return !error;
}

Rendering renderView(const View& view, const Environment& environment, Size size) {
    return renderAt(view, environment, size);
}

RenderResult renderToPNG(const View& view, const Environment& environment, Size size, const std::string& path) {
    Rendering r = renderAt(view, environment, size);
    RenderResult result{std::move(r.layout), r.widgetURL, std::nullopt};
    std::string reason;
    if (!r.image.writePNG(path, &reason)) result.error = reason;
    return result;
}

RenderResult renderToSVG(const View& view, const Environment& environment, Size size, const std::string& path) {
    LayoutNode laidOut = layout(resolve(view, environment), size);
    std::optional<std::string> url = widgetURL(laidOut);
    std::optional<std::string> error = foundation::replaceFile(path, [&](std::FILE* stream) {
        cairo_surface_t* surface = cairo_svg_surface_create_for_stream(writeToStream, stream, size.width, size.height);
        cairo_t* cr = cairo_create(surface);
        render(laidOut, cr);
        cairo_destroy(cr);
        cairo_surface_finish(surface);
        const bool written = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
        cairo_surface_destroy(surface);
        return written;
    });
    return RenderResult{std::move(laidOut), std::move(url), std::move(error)};
}

}  // namespace ui

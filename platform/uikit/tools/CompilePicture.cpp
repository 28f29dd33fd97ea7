// The asset catalogue's compiler for vector pictures: draws one SVG drawing, at its own size in
// points, into PNG bitmaps for 1, 2 and 3 pixels per point, as the catalogue reads them.
//     compile-picture IN.svg OUT_FOLDER
// writes OUT_FOLDER/<name>.png, <name>@2x.png and <name>@3x.png. Exits non-zero on any failure.
#include <cairo.h>
#include <librsvg/rsvg.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

bool pictureSize(RsvgHandle* handle, double& width, double& height) {
    // This size is only available when the drawing has its own absolute width and height.
    if (!rsvg_handle_get_intrinsic_size_in_pixels(handle, &width, &height)) {
        // No width and height of its own: the view box gives the size.
        gboolean hasWidth = FALSE, hasHeight = FALSE, hasViewBox = FALSE;
        RsvgLength w{}, h{};
        RsvgRectangle viewBox{};
        rsvg_handle_get_intrinsic_dimensions(handle, &hasWidth, &w, &hasHeight, &h, &hasViewBox, &viewBox);
        if (!hasViewBox) return false;
        width = viewBox.width;
        height = viewBox.height;
    }
    // Rejects zero, negative and infinite sizes; NaN fails the comparisons too.
    return width > 0 && height > 0 && std::isfinite(width) && std::isfinite(height);
}

bool writeBitmap(RsvgHandle* handle, double width, double height, int scale, const std::filesystem::path& out) {
    // Rounds each side separately: 24.4 points at scale 3 gives lround(73.2) = 73 pixels.
    const int pixelWidth = static_cast<int>(std::lround(width * scale));
    const int pixelHeight = static_cast<int>(std::lround(height * scale));
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixelWidth, pixelHeight);
    cairo_t* cr = cairo_create(surface);
    // Scales by the ratio of rounded pixels to points on each axis (73 / 24.4 ≈ 2.992), so the
    // drawing fills the bitmap exactly.
    cairo_scale(cr, static_cast<double>(pixelWidth) / width, static_cast<double>(pixelHeight) / height);
    const RsvgRectangle viewport{0, 0, width, height};
    GError* error = nullptr;
    bool ok = rsvg_handle_render_document(handle, cr, &viewport, &error);
    if (error) {
        std::fprintf(stderr, "compile-picture: %s\n", error->message);
        g_error_free(error);
    }
    cairo_destroy(cr);
    // Written beside the target and renamed, so a failure never leaves a half-written PNG under
    // the final name.
    const std::filesystem::path partial = out.string() + ".partial";
    ok = ok && cairo_surface_write_to_png(surface, partial.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    std::error_code renamed;
    if (ok) std::filesystem::rename(partial, out, renamed);
    if (!ok || renamed) {
        // Takes the error-code overload, so a failed removal does not throw.
        std::filesystem::remove(partial, renamed);
        std::fprintf(stderr, "compile-picture: cannot write %s\n", out.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: compile-picture IN.svg OUT_FOLDER\n");
        // Usage errors exit 2; every other failure exits 1.
        return 2;
    }
    const std::filesystem::path in = argv[1], folder = argv[2];
    GError* error = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_file(in.c_str(), &error);
    if (!handle) {
        std::fprintf(stderr, "compile-picture: %s: %s\n", in.c_str(), error ? error->message : "unreadable");
        if (error) g_error_free(error);
        return 1;
    }
    double width = 0, height = 0;
    bool ok = pictureSize(handle, width, height);
    if (!ok) std::fprintf(stderr, "compile-picture: %s has no size\n", in.c_str());
    const std::string name = in.stem().string();
    // Stops at the first failed scale; bitmaps already written stay. With no size, nothing is
    // written.
    for (int scale = 1; ok && scale <= 3; ++scale)
        ok = writeBitmap(handle, width, height, scale,
                         folder / (name + (scale == 1 ? "" : "@" + std::to_string(scale) + "x") + ".png"));
    g_object_unref(handle);
    return ok ? 0 : 1;
}

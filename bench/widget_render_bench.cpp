// The two parts of drawing the widget that no implementation can skip, measured on the inputs of a
// real run (bench/render-memory.sh passes them):
//   CORVALO_BENCH_PHOTO  an encoded photo, decoded as the medium avatar draws it (56 pt at 3x);
//   CORVALO_BENCH_PNG    a drawn widget, encoded again as a PNG file.
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "uikit/Image.h"

namespace {

std::vector<std::uint8_t> readFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void BM_DecodePhotoAtDrawnSize(benchmark::State& state) {
    const char* path = std::getenv("CORVALO_BENCH_PHOTO");
    const auto bytes = path ? readFile(path) : std::vector<std::uint8_t>();
    if (bytes.empty()) {
        state.SkipWithError("set CORVALO_BENCH_PHOTO to a photo file");
        return;
    }
    for (auto _ : state) {
        auto image = uikit::Image::fromData(bytes, {56, 56}, 3);
        if (!image) {
            state.SkipWithError("the photo does not decode");
            return;
        }
        benchmark::DoNotOptimize(image);
    }
}
BENCHMARK(BM_DecodePhotoAtDrawnSize)->Unit(benchmark::kMillisecond);

void BM_EncodeWidgetPNG(benchmark::State& state) {
    const char* path = std::getenv("CORVALO_BENCH_PNG");
    cairo_surface_t* image = path ? cairo_image_surface_create_from_png(path) : nullptr;
    if (!image || cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
        if (image) cairo_surface_destroy(image);
        state.SkipWithError("set CORVALO_BENCH_PNG to a PNG file");
        return;
    }
    const auto out = std::filesystem::temp_directory_path() / ("widget-bench-" + std::to_string(::getpid()) + ".png");
    for (auto _ : state) {
        if (cairo_surface_write_to_png(image, out.c_str()) != CAIRO_STATUS_SUCCESS) {
            state.SkipWithError("cannot write the PNG");
            break;
        }
    }
    cairo_surface_destroy(image);
    std::filesystem::remove(out);
}
BENCHMARK(BM_EncodeWidgetPNG)->Unit(benchmark::kMillisecond);

}  // namespace

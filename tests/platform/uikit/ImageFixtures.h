#pragma once
// Small encoded images made on the spot, one encoder per format, from straight RGBA pixels.
#include <cstdint>
#include <optional>
#include <vector>

#include "uikit/Image.h"

namespace fixtures {

struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // straight (not premultiplied) RGBA, row after row
};

// Left half opaque red, right half opaque blue.
Pixels redBlue(int width, int height);
// Every pixel the same.
Pixels filled(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a);

std::vector<std::uint8_t> png(const Pixels& pixels);
std::vector<std::uint8_t> pngInterlaced(const Pixels& pixels);  // Adam7, RGBA
// A paletted PNG of any size, made cheaply one row at a time: `colour(x, y)` picks one of the
// straight RGBA `palette` entries (at most 4) for each pixel.
std::vector<std::uint8_t> pngPaletted(int width, int height, const std::vector<std::uint32_t>& palette,
                                      int (*colour)(int x, int y, int width, int height));
std::vector<std::uint8_t> jpeg(const Pixels& pixels, int quality = 90);
std::vector<std::uint8_t> webpLossy(const Pixels& pixels);     // a "VP8 " chunk, or "VP8X" with alpha
std::vector<std::uint8_t> webpLossless(const Pixels& pixels);  // a "VP8L" chunk
std::optional<std::vector<std::uint8_t>> avif(const Pixels& pixels);  // nothing without an AV1 encoder

// The image drawn 1:1 into a pixel grid of its own pixel size: premultiplied ARGB values.
struct Raster {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> argb;
    std::uint32_t at(int x, int y) const { return argb[static_cast<std::size_t>(y) * width + x]; }
};
Raster rasterize(const uikit::Image& image, double scale);

}  // namespace fixtures

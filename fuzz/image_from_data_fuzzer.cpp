// Arbitrary bytes as a photo: decoding either gives an image or nothing, at whatever size it is
// drawn. The first byte picks the drawn size and scale, the rest are the encoded image.
#include <cstddef>
#include <cstdint>
#include <span>

#include "uikit/Image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // The avatar's sizes, a tiny one and the widest the widget draws. The image's own size is
    // not fuzzed: an image within the limits may then take seconds to decode, by design.
    static constexpr double sides[] = {40, 56, 1, 338};
    const double side = sides[data[0] & 3];
    const double scale = 1 + ((data[0] >> 2) & 3);
    const auto bytes = std::span(data + 1, size - 1);
    if (auto image = uikit::Image::fromData(bytes, {side, side}, scale)) {
        const auto drawn = image->size();
        // Never larger than needed: one side may pass the request to keep the aspect ratio,
        // the shorter one by at most the pixel that rounding up adds.
        const double slack = side + 1 / scale + 1e-9;
        if (drawn.width > slack && drawn.height > slack) __builtin_trap();
    }
    return 0;
}

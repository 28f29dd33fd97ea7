// Arbitrary bytes as a photo: decoding either gives an image or nothing.
#include <cstddef>
#include <cstdint>
#include <span>

#include "uikit/Image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (auto image = uikit::Image::fromData(std::span(data, size), {56, 56}, 3)) (void)image->size();
    return 0;
}

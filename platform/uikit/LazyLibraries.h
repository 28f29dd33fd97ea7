#pragma once
// Libraries that only some images need, opened the first time one of those images is made: a
// program that reads no AVIF photo neither loads them nor pays for their relocation and memory.
// Not part of the layer's interface.
#include <avif/avif.h>

namespace uikit::lazy {

struct Avif {
    decltype(&avifDecoderCreate) decoderCreate;
    decltype(&avifDecoderSetIOMemory) decoderSetIOMemory;
    decltype(&avifDecoderParse) decoderParse;
    decltype(&avifDecoderNextImage) decoderNextImage;
    decltype(&avifDecoderDestroy) decoderDestroy;
    decltype(&avifRGBImageSetDefaults) rgbImageSetDefaults;
    decltype(&avifRGBImageAllocatePixels) rgbImageAllocatePixels;
    decltype(&avifRGBImageFreePixels) rgbImageFreePixels;
    decltype(&avifImageYUVToRGB) imageYUVToRGB;
};

// Nothing when the library cannot be opened; the images that need it are then not made. A
// library once opened stays open.
const Avif* avif();

}  // namespace uikit::lazy

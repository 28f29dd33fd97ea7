#pragma once
// Libraries that only some images need, opened the first time one of those images is made: a
// program that draws no vector picture and reads no AVIF photo neither loads them nor pays for
// their relocation and memory. Not part of the layer's interface.
#include <avif/avif.h>
#include <librsvg/rsvg.h>

namespace uikit::lazy {

struct Rsvg {
    decltype(&rsvg_handle_new_from_data) newFromData;
    decltype(&rsvg_handle_get_intrinsic_size_in_pixels) intrinsicSizeInPixels;
    decltype(&rsvg_handle_get_intrinsic_dimensions) intrinsicDimensions;
    decltype(&rsvg_handle_render_document) renderDocument;
};

struct Avif {
    decltype(&avifDecoderCreate) decoderCreate;
    decltype(&avifDecoderSetIOMemory) decoderSetIOMemory;
    decltype(&avifDecoderParse) decoderParse;
    decltype(&avifDecoderDestroy) decoderDestroy;
};

// Nothing when the library cannot be opened; the images that need it are then not made. A
// library once opened stays open.
const Rsvg* rsvg();
const Avif* avif();

}  // namespace uikit::lazy

/*
 * Loads the AVIF decoding library at run time and hands out a table of its functions. The open
 * helper looks up each named symbol into its member of the table, and returns null unless all of
 * them were found. avif() keeps that result in a function-local static, so loading happens once, a
 * failure is not retried, and every caller must check for null.
 */
#include "uikit/LazyLibraries.h"

#include <dlfcn.h>

#include <iostream>

namespace uikit::lazy {
namespace {

// Every symbol or nothing: a library missing one of them is not used at all.
template <class Table, class... Members>
const Table* open(const char* soname, std::pair<Members, const char*>... symbols) {
    // RTLD_NOW binds the library's own references at load, so an unresolvable dependency fails
    // here rather than in a later call.
    void* library = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        std::cerr << "uikit: cannot open " << soname << ": " << ::dlerror() << "\n";
        return nullptr;
    }
    static Table table{};
    // Every symbol is looked up even after one is missing; complete just stays false from then on.
    bool complete = true;
    ((table.*symbols.first = reinterpret_cast<std::remove_reference_t<decltype(table.*symbols.first)>>(
          ::dlsym(library, symbols.second)),
      complete = complete && table.*symbols.first != nullptr),
     ...);
    if (!complete) {
        std::cerr << "uikit: " << soname << " lacks a function it should have\n";
        return nullptr;
    }
    return &table;
}

}  // namespace

const Avif* avif() {
    static const Avif* library = open<Avif>(CORVALO_AVIF_SONAME,
                                            std::pair{&Avif::decoderCreate, "avifDecoderCreate"},
                                            std::pair{&Avif::decoderSetIOMemory, "avifDecoderSetIOMemory"},
                                            std::pair{&Avif::decoderParse, "avifDecoderParse"},
                                            std::pair{&Avif::decoderNextImage, "avifDecoderNextImage"},
                                            std::pair{&Avif::decoderDestroy, "avifDecoderDestroy"},
                                            std::pair{&Avif::rgbImageSetDefaults, "avifRGBImageSetDefaults"},
                                            std::pair{&Avif::rgbImageAllocatePixels, "avifRGBImageAllocatePixels"},
                                            std::pair{&Avif::rgbImageFreePixels, "avifRGBImageFreePixels"},
                                            std::pair{&Avif::imageYUVToRGB, "avifImageYUVToRGB"});
    return library;
}

}  // namespace uikit::lazy

#include "uikit/LazyLibraries.h"

#include <dlfcn.h>

#include <iostream>

namespace uikit::lazy {
namespace {

// Every symbol or nothing: a library missing one of them is not used at all.
template <class Table, class... Members>
const Table* open(const char* soname, std::pair<Members, const char*>... symbols) {
    void* library = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        std::cerr << "uikit: cannot open " << soname << ": " << ::dlerror() << "\n";
        return nullptr;
    }
    static Table table{};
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

const Rsvg* rsvg() {
    static const Rsvg* library = open<Rsvg>(CORVALO_RSVG_SONAME,
                                            std::pair{&Rsvg::newFromData, "rsvg_handle_new_from_data"},
                                            std::pair{&Rsvg::intrinsicSizeInPixels, "rsvg_handle_get_intrinsic_size_in_pixels"},
                                            std::pair{&Rsvg::intrinsicDimensions, "rsvg_handle_get_intrinsic_dimensions"},
                                            std::pair{&Rsvg::renderDocument, "rsvg_handle_render_document"});
    return library;
}

const Avif* avif() {
    static const Avif* library = open<Avif>(CORVALO_AVIF_SONAME,
                                            std::pair{&Avif::decoderCreate, "avifDecoderCreate"},
                                            std::pair{&Avif::decoderSetIOMemory, "avifDecoderSetIOMemory"},
                                            std::pair{&Avif::decoderParse, "avifDecoderParse"},
                                            std::pair{&Avif::decoderDestroy, "avifDecoderDestroy"});
    return library;
}

}  // namespace uikit::lazy

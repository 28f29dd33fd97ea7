// The asset catalogue: vector pictures, one "<name>.svg" per image, in one folder.
//
// The folder is the one given to setCatalogueDirectory; without one, the folder named by
// the environment variable ASSET_CATALOGUE_DIR; without that, the folder "Assets" beside
// the library holding this code (which the build puts beside the programs and the widget
// extension). Pictures are read afresh at every lookup.
#include <dlfcn.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>

#include "uikit/ImageImpl.h"
#include "uikit/LazyLibraries.h"

namespace uikit {
namespace {

constexpr std::uintmax_t maximumFileSize = 4 * 1024 * 1024;

std::mutex directoryMutex;
std::string chosenDirectory;

std::filesystem::path defaultDirectory() {
    if (const char* fromEnvironment = std::getenv("ASSET_CATALOGUE_DIR"); fromEnvironment && *fromEnvironment)
        return fromEnvironment;
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&defaultDirectory), &info) && info.dli_fname && *info.dli_fname) {
        std::error_code error;
        const auto library = std::filesystem::canonical(info.dli_fname, error);
        if (!error) return library.parent_path() / "Assets";
    }
    return "Assets";
}

std::filesystem::path catalogueDirectory() {
    std::lock_guard lock(directoryMutex);
    if (!chosenDirectory.empty()) return chosenDirectory;
    return defaultDirectory();
}

// A name is one file name without its extension: never a path, never empty.
bool isValidName(std::string_view name) {
    return !name.empty() && name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos &&
           name.find("..") == std::string_view::npos;
}

std::optional<std::string> readFile(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
    const auto size = std::filesystem::file_size(path, error);
    if (error || size == 0 || size > maximumFileSize) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    std::string contents((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) return std::nullopt;
    return contents;
}

}  // namespace

void Image::setCatalogueDirectory(std::string path) {
    std::lock_guard lock(directoryMutex);
    chosenDirectory = std::move(path);
}

std::optional<Image> Image::named(std::string_view name) {
    if (!isValidName(name)) return std::nullopt;
    const auto contents = readFile(catalogueDirectory() / (std::string(name) + ".svg"));
    if (!contents) return std::nullopt;

    const lazy::Rsvg* rsvg = lazy::rsvg();
    if (!rsvg) return std::nullopt;
    // From memory, with no base location: the picture cannot pull in other files.
    RsvgHandle* handle = rsvg->newFromData(reinterpret_cast<const guint8*>(contents->data()),
                                                   contents->size(), nullptr);
    if (!handle) return std::nullopt;
    gdouble width = 0, height = 0;
    if (!rsvg->intrinsicSizeInPixels(handle, &width, &height)) {
        // No width and height of its own: the view box gives the size.
        gboolean hasWidth = FALSE, hasHeight = FALSE, hasViewBox = FALSE;
        RsvgLength w{}, h{};
        RsvgRectangle viewBox{};
        rsvg->intrinsicDimensions(handle, &hasWidth, &w, &hasHeight, &h, &hasViewBox, &viewBox);
        if (hasViewBox) {
            width = viewBox.width;
            height = viewBox.height;
        }
    }
    if (!(width > 0) || !(height > 0) || !std::isfinite(width) || !std::isfinite(height)) {
        g_object_unref(handle);
        return std::nullopt;
    }
    auto impl = std::make_shared<Impl>(std::in_place_type<Impl::Vector>);
    auto& vector = std::get<Impl::Vector>(impl->content);
    vector.handle = handle;
    vector.width = width;
    vector.height = height;
    return Impl::make(std::move(impl));
}

}  // namespace uikit

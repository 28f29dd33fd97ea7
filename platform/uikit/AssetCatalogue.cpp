// The asset catalogue: pictures made at build time from vector drawings, each as PNG bitmaps
// for 1, 2 and 3 pixels per point ("<name>.png", "<name>@2x.png", "<name>@3x.png"), in one
// folder. A drawing reads only the bitmap for its own resolution.
//
// The folder is the one given to setCatalogueDirectory; without one, the folder named by
// the environment variable ASSET_CATALOGUE_DIR; without that, the folder "Assets" beside
// the library holding this code (which the build puts beside the programs and the widget
// extension). The folder is looked at afresh at every lookup.

#include <cmath>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>

#include "foundation/Bundle.h"
#include "uikit/ImageImpl.h"

namespace uikit {
namespace {

constexpr std::uintmax_t maximumFileSize = 4 * 1024 * 1024;

std::mutex directoryMutex;
std::string chosenDirectory;

std::filesystem::path defaultDirectory() {
    if (const char* fromEnvironment = std::getenv("ASSET_CATALOGUE_DIR"); fromEnvironment && *fromEnvironment)
        return fromEnvironment;
    return foundation::folderBesideLibrary(reinterpret_cast<void*>(&defaultDirectory), "Assets");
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

// The pixel size a PNG file declares in its header, read without decoding it.
std::optional<Size> pngSize(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    unsigned char header[24] = {};
    if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return std::nullopt;
    static constexpr unsigned char signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (std::memcmp(header, signature, sizeof signature) != 0 || std::memcmp(header + 12, "IHDR", 4) != 0)
        return std::nullopt;
    const auto be32 = [&](int at) {
        return (std::uint32_t{header[at]} << 24) | (std::uint32_t{header[at + 1]} << 16) |
               (std::uint32_t{header[at + 2]} << 8) | header[at + 3];
    };
    const double width = be32(16), height = be32(20);
    if (!(width > 0) || !(height > 0)) return std::nullopt;
    return Size{width, height};
}

}  // namespace

void Image::setCatalogueDirectory(std::string path) {
    std::lock_guard lock(directoryMutex);
    chosenDirectory = std::move(path);
}

std::optional<Image> Image::named(std::string_view name) {
    if (!isValidName(name)) return std::nullopt;
    const std::filesystem::path folder = catalogueDirectory();
    auto impl = std::make_shared<Impl>(std::in_place_type<Impl::Picture>);
    auto& picture = std::get<Impl::Picture>(impl->content);
    for (int scale = 1; scale <= CataloguePicture::scales; ++scale) {
        const auto file = folder / (std::string(name) + (scale == 1 ? "" : "@" + std::to_string(scale) + "x") + ".png");
        const auto size = pngSize(file);
        if (!size) continue;
        // The size in points comes from the smallest bitmap there is.
        if (!(picture.width > 0)) {
            picture.width = size->width / scale;
            picture.height = size->height / scale;
        }
        picture.files[scale - 1] = file;
    }
    if (!(picture.width > 0) || !(picture.height > 0)) return std::nullopt;
    return Impl::make(std::move(impl));
}

cairo_surface_t* readCatalogueBitmap(const std::filesystem::path& file) {
    const auto contents = readFile(file);
    if (!contents) return nullptr;
    return decodeSurface(std::span(reinterpret_cast<const std::uint8_t*>(contents->data()), contents->size()), 0, 0);
}

}  // namespace uikit

// The least a one-shot drawing of the medium widget with a JPEG photo must do, as a process to
// time the widget host against: read the photo, decode it at the drawn size (libjpeg's scaled
// decoding to the smallest scale that still covers the avatar), crop it to the avatar's square
// and write a picture of the widget's size as PNG with the widget's encoder settings. No store,
// no text, no layout, no fonts.
//     render-floor PHOTO.jpg OUT.png [WIDTHxHEIGHT [AVATAR_PIXELS]]     (1014x474 168: medium at 3x)
#include <png.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <turbojpeg.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

// The file mapped, not copied: its pages come straight from the page cache.
struct MappedFile {
    explicit MappedFile(const char* path) {
        const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
        struct stat info {};
        if (fd < 0) return;
        if (::fstat(fd, &info) == 0 && info.st_size > 0) {
            void* mapped = ::mmap(nullptr, std::size_t(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
            if (mapped != MAP_FAILED) data = static_cast<const unsigned char*>(mapped), size = std::size_t(info.st_size);
        }
        ::close(fd);
    }
    ~MappedFile() {
        if (data) ::munmap(const_cast<unsigned char*>(data), size);
    }
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    const unsigned char* data = nullptr;
    std::size_t size = 0;
};

// RGBA rows, a fast compression level and the one filter the widget host writes with.
bool writePng(const char* path, const std::vector<unsigned char>& rgba, int width, int height) {
    FILE* out = std::fopen(path, "wb");
    if (!out) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = false;
    if (info && !setjmp(png_jmpbuf(png))) {
        png_init_io(png, out);
        png_set_compression_level(png, 2);
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
        png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < height; ++y) png_write_row(png, &rgba[std::size_t(y) * width * 4]);
        png_write_end(png, info);
        ok = true;
    }
    png_destroy_write_struct(&png, &info);
    return std::fclose(out) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
    int width = 1014, height = 474, avatar = 168;
    if (argc < 3 || (argc > 3 && std::sscanf(argv[3], "%dx%d", &width, &height) != 2) ||
        (argc > 4 && std::sscanf(argv[4], "%d", &avatar) != 1) || width < 1 || height < 1 || avatar < 1 ||
        avatar > width || avatar > height || width > 10000 || height > 10000) {
        std::fprintf(stderr, "usage: render-floor PHOTO.jpg OUT.png [WIDTHxHEIGHT [AVATAR_PIXELS]]\n");
        return 2;
    }
    const MappedFile jpeg(argv[1]);
    tjhandle decoder = tjInitDecompress();
    int photoWidth = 0, photoHeight = 0, subsampling = 0, colorspace = 0;
    if (!jpeg.data || !decoder ||
        tjDecompressHeader3(decoder, jpeg.data, jpeg.size, &photoWidth, &photoHeight, &subsampling,
                            &colorspace) != 0) {
        std::fprintf(stderr, "render-floor: %s is no JPEG\n", argv[1]);
        return 1;
    }
    // The smallest of libjpeg's scales (1/8 … 1) whose result still covers the avatar.
    int count = 0;
    const tjscalingfactor* factors = tjGetScalingFactors(&count);
    int scaledWidth = photoWidth, scaledHeight = photoHeight;
    for (int i = 0; i < count; ++i) {
        const int w = TJSCALED(photoWidth, factors[i]), h = TJSCALED(photoHeight, factors[i]);
        if (w >= avatar && h >= avatar && w * h < scaledWidth * scaledHeight) scaledWidth = w, scaledHeight = h;
    }
    std::vector<unsigned char> photo(std::size_t(scaledWidth) * scaledHeight * 4);
    if (tjDecompress2(decoder, jpeg.data, jpeg.size, photo.data(), scaledWidth, 0, scaledHeight, TJPF_RGBA, 0) != 0) {
        std::fprintf(stderr, "render-floor: %s\n", tjGetErrorStr2(decoder));
        return 1;
    }
    tjDestroy(decoder);

    // A card of one colour, the photo's centre sampled into the avatar's square at its top left.
    std::vector<unsigned char> canvas(std::size_t(width) * height * 4);
    for (std::size_t i = 0; i < canvas.size(); i += 4)
        canvas[i] = 0xF7, canvas[i + 1] = 0xF4, canvas[i + 2] = 0xEE, canvas[i + 3] = 0xFF;
    const int side = scaledWidth < scaledHeight ? scaledWidth : scaledHeight;
    const int left = (scaledWidth - side) / 2, top = (scaledHeight - side) / 2, inset = 42;
    for (int y = 0; y < avatar && inset + y < height; ++y)
        for (int x = 0; x < avatar && inset + x < width; ++x) {
            const unsigned char* in =
                &photo[(std::size_t(top + y * side / avatar) * scaledWidth + left + x * side / avatar) * 4];
            unsigned char* out = &canvas[(std::size_t(inset + y) * width + inset + x) * 4];
            out[0] = in[0], out[1] = in[1], out[2] = in[2], out[3] = 0xFF;
        }
    if (!writePng(argv[2], canvas, width, height)) {
        std::fprintf(stderr, "render-floor: cannot write %s\n", argv[2]);
        std::remove(argv[2]);
        return 1;
    }
    return 0;
}

// Writes a photo-like picture of a chosen size and format with the same bytes on every run: a sky,
// a sun, hills and a fine grain, so that it compresses like a camera picture rather than a flat
// test card. --smooth leaves out the grain and the grass's slanted stripes: a large picture that
// compresses to little, as a drawing or a screenshot does. The format follows the file's extension.
//     make-photo [--smooth] WIDTHxHEIGHT OUT.jpg|OUT.png|OUT.webp|OUT.avif [QUALITY]
#include <avif/avif.h>
#include <png.h>
#include <turbojpeg.h>
#include <webp/encode.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

// A small deterministic generator, the same on every machine.
struct Grain {
    // Any nonzero seed works; a state of zero would stay zero through every shift below.
    std::uint32_t state = 0x2545F491u;
    int next() {
        // A 32-bit xorshift with shifts 13, 17 and 5; each call advances the state once.
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // state % 17 is 0 to 16, so the grain runs from -8 to +8; for example, a remainder of 3
        // gives -5.
        return int(state % 17) - 8;
    }
};

// The value is clamped to 0–255 and then rounded half away from zero: 127.5 gives 128, 300 gives
// 255 and -4 gives 0.
unsigned char clamp(double v) { return static_cast<unsigned char>(std::lround(std::fmin(255, std::fmax(0, v)))); }

// The picture, one RGB row at a time, top to bottom.
class Scene {
public:
    // The sun's centre lies at 70% of the width and 30% of the height, with a radius of 12% of the
    // shorter side; for 1000x750 that is (700, 225) with a radius of 90.
    Scene(int width, int height, bool grainy)
        : width_(width), height_(height), grainy_(grainy), sunX_(width * 0.7), sunY_(height * 0.3),
          sunR_(std::fmin(width, height) * 0.12) {}

    // The grain advances once per pixel, so the same bytes come only from a fresh Scene whose rows
    // are made once each, top to bottom; a second all() on the same Scene continues the sequence
    // and gives different grain.
    void row(int y, unsigned char* out) {
        const double v = double(y) / height_;
        for (int x = 0; x < width_; ++x) {
            const double u = double(x) / width_;
            // The horizon's height as a fraction of the picture is 0.62 plus two sine waves, so it
            // wanders between 0.49 and 0.75.
            const double hill = 0.62 + 0.08 * std::sin(u * 9.0) + 0.05 * std::sin(u * 23.0 + 1.3);
            double r, g, b;
            if (v > hill) {  // grass, darker further down, with stripes of light
                // Without grain, the stripes depend on v alone and turn into horizontal bands,
                // which compress far better.
                const double shade = 0.75 + 0.25 * std::sin((grainy_ ? u * 140.0 : 0.0) + v * 60.0);
                r = 70 * shade, g = (150 - 60 * v) * shade, b = 50 * shade;
            } else {  // sky, lighter towards the horizon
                r = 110 + 120 * v, g = 160 + 80 * v, b = 235;
                const double d = std::hypot(x - sunX_, y - sunY_);
                // Inside the radius the sun is one flat colour; from r to 2r the glow falls
                // linearly from 1 to 0. At d = 1.5r the glow is 0.5, so red moves a quarter of the
                // way towards 255.
                if (d < sunR_) r = 255, g = 224, b = 120;
                else if (d < sunR_ * 2) {
                    const double glow = 1 - (d - sunR_) / sunR_;
                    r += (255 - r) * glow * 0.5, g += (230 - g) * glow * 0.5, b += (150 - b) * glow * 0.3;
                }
            }
            // The same offset goes to all three channels, so the grain is grey, not coloured.
            const int n = grainy_ ? grain_.next() : 0;
            unsigned char* p = out + std::size_t(x) * 3;
            p[0] = clamp(r + n), p[1] = clamp(g + n), p[2] = clamp(b + n);
        }
    }

    std::vector<unsigned char> all() {
        // The size is computed in size_t so that width*height*3 is not done in int.
        std::vector<unsigned char> pixels(std::size_t(width_) * std::size_t(height_) * 3);
        for (int y = 0; y < height_; ++y) row(y, &pixels[std::size_t(y) * width_ * 3]);
        return pixels;
    }

private:
    int width_, height_;
    bool grainy_;
    double sunX_, sunY_, sunR_;
    Grain grain_;
};

// fclose is called whenever the file opened, even after a short write; a null file skips both
// steps and gives false.
bool writeFile(const char* path, const void* bytes, std::size_t size) {
    FILE* out = std::fopen(path, "wb");
    const bool written = out && std::fwrite(bytes, 1, size, out) == size;
    const bool closed = out && std::fclose(out) == 0;
    return written && closed;
}

// The whole picture is held in memory, then encoded with 4:2:0 subsampling and the accurate DCT at
// the given quality.
bool writeJpeg(Scene& scene, int width, int height, int quality, const char* path) {
    const auto pixels = scene.all();
    tjhandle encoder = tjInitCompress();
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    if (!encoder || tjCompress2(encoder, pixels.data(), width, 0, height, TJPF_RGB, &jpeg, &size, TJSAMP_420, quality,
                                TJFLAG_ACCURATEDCT) != 0) {
        std::fprintf(stderr, "make-photo: %s\n", tjGetErrorStr2(encoder));
        return false;
    }
    const bool written = writeFile(path, jpeg, size);
    tjFree(jpeg);
    tjDestroy(encoder);
    return written;
}

// Rows are made and written one at a time, so a 100-megapixel PNG needs no 300 MB buffer.
bool writePng(Scene& scene, int width, int height, const char* path) {
    FILE* out = std::fopen(path, "wb");
    if (!out) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    std::vector<unsigned char> row(std::size_t(width) * 3);
    bool ok = false;
    // On an error, libpng jumps back to this setjmp with ok still false; the destroy and the
    // fclose below run either way. The quality argument plays no part in PNG.
    if (info && !setjmp(png_jmpbuf(png))) {
        png_init_io(png, out);
        png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < height; ++y) {
            scene.row(y, row.data());
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
        ok = true;
    }
    png_destroy_write_struct(&png, &info);
    const bool closed = std::fclose(out) == 0;
    return ok && closed;
}

bool writeWebp(Scene& scene, int width, int height, int quality, const char* path) {
    // The size is checked before all() so that no buffer is built for a picture the encoder would
    // refuse.
    if (width > WEBP_MAX_DIMENSION || height > WEBP_MAX_DIMENSION) {
        std::fprintf(stderr, "make-photo: a WebP is at most %d pixels a side\n", WEBP_MAX_DIMENSION);
        return false;
    }
    const auto pixels = scene.all();
    std::uint8_t* webp = nullptr;
    // A lossy encode with a stride of three bytes per pixel; a size of 0 means it failed.
    const std::size_t size = WebPEncodeRGB(pixels.data(), width, height, width * 3, float(quality), &webp);
    const bool written = size > 0 && writeFile(path, webp, size);
    WebPFree(webp);
    return written;
}

bool writeAvif(Scene& scene, int width, int height, int quality, const char* path) {
    auto pixels = scene.all();
    avifImage* image = avifImageCreate(width, height, 8, AVIF_PIXEL_FORMAT_YUV420);
    avifRGBImage rgb;
    avifRGBImageSetDefaults(&rgb, image);
    rgb.format = AVIF_RGB_FORMAT_RGB;
    rgb.pixels = pixels.data();
    rgb.rowBytes = std::uint32_t(width) * 3;
    avifEncoder* encoder = avifEncoderCreate();
    // Quality 1-100 onto the quantizer's 63-0, the fastest speed: the file stands in for a camera's.
    const int quantizer = std::clamp(63 - quality * 63 / 100, 0, 63);
    encoder->minQuantizer = encoder->maxQuantizer = quantizer;
    encoder->speed = AVIF_SPEED_FASTEST;
    encoder->maxThreads = 4;
    avifRWData output = AVIF_DATA_EMPTY;
    avifResult result = avifImageRGBToYUV(image, &rgb);
    // The encoder runs only if the colour conversion succeeded, so the one result carries the
    // first failure to the message below.
    if (result == AVIF_RESULT_OK) result = avifEncoderWrite(encoder, image, &output);
    if (result != AVIF_RESULT_OK) std::fprintf(stderr, "make-photo: %s\n", avifResultToString(result));
    const bool written = result == AVIF_RESULT_OK && writeFile(path, output.data, output.size);
    avifRWDataFree(&output);
    avifEncoderDestroy(encoder);
    avifImageDestroy(image);
    return written;
}

// The match is case-sensitive, so "photo.JPG" is rejected as an unknown format.
bool endsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

}  // namespace

int main(int argc, char** argv) {
    bool smooth = false;
    // --smooth is recognised only as the first argument; shifting argv lets the rest parse exactly
    // as without it.
    if (argc > 1 && std::strcmp(argv[1], "--smooth") == 0) {
        smooth = true;
        --argc, ++argv;
    }
    int width = 0, height = 0;
    // Each side must be 1 to 20000; sscanf stops after the second number, so characters after it
    // are ignored.
    if (argc < 3 || std::sscanf(argv[1], "%dx%d", &width, &height) != 2 || width < 1 || height < 1 || width > 20000 ||
        height > 20000) {
        std::fprintf(stderr, "usage: make-photo [--smooth] WIDTHxHEIGHT OUT.jpg|.png|.webp|.avif [QUALITY 1-100]\n");
        return 2;
    }
    // The default quality is 90; atoi returns 0 for text that is not a number, and the range check
    // below rejects that.
    const int quality = argc > 3 ? std::atoi(argv[3]) : 90;
    if (quality < 1 || quality > 100) {
        std::fprintf(stderr, "make-photo: the quality is a number from 1 to 100\n");
        return 2;
    }
    const std::string_view out = argv[2];
    Scene scene(width, height, !smooth);
    bool written;
    // Both .jpg and .jpeg produce a JPEG.
    if (endsWith(out, ".jpg") || endsWith(out, ".jpeg")) written = writeJpeg(scene, width, height, quality, argv[2]);
    else if (endsWith(out, ".png")) written = writePng(scene, width, height, argv[2]);
    else if (endsWith(out, ".webp")) written = writeWebp(scene, width, height, quality, argv[2]);
    else if (endsWith(out, ".avif")) written = writeAvif(scene, width, height, quality, argv[2]);
    else {
        std::fprintf(stderr, "make-photo: the file name ends in .jpg, .png, .webp or .avif\n");
        return 2;
    }
    // A failed write removes whatever partial file exists and exits with 1, which keeps it apart
    // from the usage errors' 2.
    if (!written) {
        std::fprintf(stderr, "make-photo: cannot write %s\n", argv[2]);
        std::remove(argv[2]);
        return 1;
    }
    return 0;
}

// Writes a photo-like JPEG of a chosen size with the same bytes on every run: a sky, a sun, hills
// and a fine grain, so that it compresses like a camera picture rather than a flat test card.
//     make-photo WIDTHxHEIGHT OUT.jpg [QUALITY]
#include <turbojpeg.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// A small deterministic generator, the same on every machine.
struct Grain {
    std::uint32_t state = 0x2545F491u;
    int next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return int(state % 17) - 8;
    }
};

unsigned char clamp(double v) { return static_cast<unsigned char>(std::lround(std::fmin(255, std::fmax(0, v)))); }

}  // namespace

int main(int argc, char** argv) {
    int width = 0, height = 0;
    if (argc < 3 || std::sscanf(argv[1], "%dx%d", &width, &height) != 2 || width < 1 || height < 1 || width > 20000 ||
        height > 20000) {
        std::fprintf(stderr, "usage: make-photo WIDTHxHEIGHT OUT.jpg [QUALITY 1-100]\n");
        return 2;
    }
    const int quality = argc > 3 ? std::atoi(argv[3]) : 90;
    if (quality < 1 || quality > 100) {
        std::fprintf(stderr, "make-photo: the quality is a number from 1 to 100\n");
        return 2;
    }

    std::vector<unsigned char> pixels(std::size_t(width) * std::size_t(height) * 3);
    Grain grain;
    const double sunX = width * 0.7, sunY = height * 0.3, sunR = std::fmin(width, height) * 0.12;
    for (int y = 0; y < height; ++y) {
        const double v = double(y) / height;
        for (int x = 0; x < width; ++x) {
            const double u = double(x) / width;
            const double hill = 0.62 + 0.08 * std::sin(u * 9.0) + 0.05 * std::sin(u * 23.0 + 1.3);
            double r, g, b;
            if (v > hill) {  // grass, darker further down, with stripes of light
                const double shade = 0.75 + 0.25 * std::sin(u * 140.0 + v * 60.0);
                r = 70 * shade, g = (150 - 60 * v) * shade, b = 50 * shade;
            } else {  // sky, lighter towards the horizon
                r = 110 + 120 * v, g = 160 + 80 * v, b = 235;
                const double d = std::hypot(x - sunX, y - sunY);
                if (d < sunR) r = 255, g = 224, b = 120;
                else if (d < sunR * 2) {
                    const double glow = 1 - (d - sunR) / sunR;
                    r += (255 - r) * glow * 0.5, g += (230 - g) * glow * 0.5, b += (150 - b) * glow * 0.3;
                }
            }
            const int n = grain.next();
            unsigned char* p = &pixels[(std::size_t(y) * width + x) * 3];
            p[0] = clamp(r + n), p[1] = clamp(g + n), p[2] = clamp(b + n);
        }
    }

    tjhandle encoder = tjInitCompress();
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    if (!encoder || tjCompress2(encoder, pixels.data(), width, 0, height, TJPF_RGB, &jpeg, &size, TJSAMP_420, quality,
                                TJFLAG_ACCURATEDCT) != 0) {
        std::fprintf(stderr, "make-photo: %s\n", tjGetErrorStr2(encoder));
        return 1;
    }
    FILE* out = std::fopen(argv[2], "wb");
    const bool written = out && std::fwrite(jpeg, 1, size, out) == size;
    if (out && std::fclose(out) != 0) {
        std::fprintf(stderr, "make-photo: cannot write %s\n", argv[2]);
        return 1;
    }
    tjFree(jpeg);
    tjDestroy(encoder);
    if (!written) {
        std::fprintf(stderr, "make-photo: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}

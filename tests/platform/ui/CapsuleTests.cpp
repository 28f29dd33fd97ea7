#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "ui/Render.h"
#include "ui/View.h"

using namespace ui;

namespace {

Bitmap drawn(const ShapeView& shape, Size size, double scale) {
    Environment env;
    env.displayScale = scale;
    return renderView(shape.fill(Color::sRGB(0, 0, 0)), env, size).image;
}

int alpha(const Bitmap& image, int x, int y) { return int(image.pixel(x, y) >> 24); }

// The largest difference of coverage between two drawings of the same size.
int largestDifference(const Bitmap& a, const Bitmap& b) {
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) largest = std::max(largest, std::abs(alpha(a, x, y) - alpha(b, x, y)));
    return largest;
}

}  // namespace

// A capsule with continuous corners is a pill: its ends are half circles across the whole height,
// with no straight vertical side.
TEST(Capsule, AContinuousCapsuleHasRoundEnds) {
    const Bitmap pill = drawn(Capsule(RoundedCornerStyle::continuous), {200, 40}, 2);
    ASSERT_EQ(pill.width(), 400);
    // The ends are half circles of radius 40 pixels around (40, 40) and (360, 40): inked inside,
    // clear outside, a row of pixels at a time.
    for (int d : {0, 16, 24, 32, 36}) {
        const double inner = 40 + std::sqrt(1600.0 - (d + 1) * (d + 1)), outer = 40 + std::sqrt(1600.0 - d * d);
        for (int y : {40 + d, 39 - d}) {
            SCOPED_TRACE("row " + std::to_string(y));
            EXPECT_EQ(alpha(pill, 320 + int(inner) - 2, y), 255);
            EXPECT_EQ(alpha(pill, 320 + int(std::ceil(outer)) + 1, y), 0);
            EXPECT_EQ(alpha(pill, 79 - int(inner) + 2, y), 255) << "the leading end alike";
            EXPECT_EQ(alpha(pill, 79 - int(std::ceil(outer)) - 1, y), 0) << "the leading end alike";
        }
    }
    int inkedRowsAtTheEnd = 0;
    for (int y = 0; y < 80; ++y) inkedRowsAtTheEnd += alpha(pill, 399, y) > 0;
    EXPECT_LE(inkedRowsAtTheEnd, 20) << "no straight vertical side";
    // cairo draws its own arcs to within a tenth of a pixel, hence the tolerance.
    EXPECT_LE(largestDifference(pill, drawn(Capsule(RoundedCornerStyle::circular), {200, 40}, 2)), 32)
        << "drawn as the circular capsule";
}

// Where the rectangle has room for the whole smoothed corner, the corner stays continuous: it is
// not the circular arc of the same radius.
TEST(Capsule, CornersWithRoomKeepTheirSmoothing) {
    const Size size{200, 100};
    const int difference = largestDifference(drawn(RoundedRectangle(20, RoundedCornerStyle::continuous), size, 1),
                                             drawn(RoundedRectangle(20, RoundedCornerStyle::circular), size, 1));
    EXPECT_GT(difference, 60);
}

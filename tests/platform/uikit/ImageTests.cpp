/*
 * An image made from a 60 by 30 pixel surface at scale 3 must measure 20 by 10 points.
 */
#include <cairo.h>
#include <gtest/gtest.h>

#include "uikit/Image.h"

TEST(Image, SizeIsInPointsAtTheSurfaceScale) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 60, 30);
    auto image = uikit::Image::fromSurface(s, 3.0);
    cairo_surface_destroy(s);
    EXPECT_EQ(image.size(), (uikit::ImageSize{20, 10}));
}

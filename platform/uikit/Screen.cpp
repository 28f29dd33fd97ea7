/*
 * Keeps the main screen's size in a function-local static and formats rectangles for traces.
 */
#include "uikit/Screen.h"

#include <cstdio>

namespace uikit {

std::string describe(const Rect& rect) {
    char text[160];
    // %g drops trailing zeros, so a 390×844 screen at the origin prints {{0, 0}, {390, 844}}.
    std::snprintf(text, sizeof text, "{{%g, %g}, {%g, %g}}", rect.origin.x, rect.origin.y, rect.size.width,
                  rect.size.height);
    return text;
}

Screen& Screen::main() {
    static Screen screen;
    return screen;
}

Rect Screen::bounds() const { return Rect{{0, 0}, size_}; }

void Screen::setSize(Size size) { size_ = size; }

}  // namespace uikit

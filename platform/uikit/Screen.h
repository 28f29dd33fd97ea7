#pragma once
// The device's screen. The main screen measures 390×844 points unless the program was started
// with --screen WxH (UIApplicationMain) or a test sets another size.
#include "uikit/Geometry.h"

namespace uikit {

class Screen {
public:
    static Screen& main();

    // The screen's rectangle in points, at the origin.
    Rect bounds() const;

    void setSize(Size size);

    static constexpr Size defaultSize{390, 844};

private:
    Size size_ = defaultSize;
};

}  // namespace uikit

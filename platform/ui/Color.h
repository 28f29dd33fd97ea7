#pragma once
// A colour in the sRGB colour space with an opacity, each component from 0 to 1.

namespace ui {

struct Color {
    double red = 0;
    double green = 0;
    double blue = 0;
    double opacity = 1;

    static constexpr Color sRGB(double r, double g, double b, double opacity = 1) { return {r, g, b, opacity}; }

    // The same colour with its opacity multiplied by `factor`.
    constexpr Color opacityFactor(double factor) const { return {red, green, blue, opacity * factor}; }

    constexpr bool operator==(const Color&) const = default;
};

}  // namespace ui

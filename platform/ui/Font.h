#pragma once
// Fonts of the system family (Inter here) by size and weight, in the default design.

namespace ui {

struct Font {
    enum class Weight { ultraLight, thin, light, regular, medium, semibold, bold, heavy, black };

    double size = 17;
    Weight weight = Weight::regular;

    static constexpr Font system(double size, Weight weight = Weight::regular) { return {size, weight}; }
    static constexpr Font body() { return {17, Weight::regular}; }
    constexpr Font bold() const { return {size, Weight::bold}; }
    constexpr Font weighted(Weight w) const { return {size, w}; }

    constexpr bool operator==(const Font&) const = default;
};

const char* toString(Font::Weight weight);

}  // namespace ui

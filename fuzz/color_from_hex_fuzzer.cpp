// Any text is some colour: every component within 0...1, in steps of 1/255, and six hexadecimal
// digits read as RRGGBB.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "widget/WidgetColors.h"

namespace {
// A component passes only when it lies in 0...1 and times 255 is within 1e-9 of a whole number:
// 128/255 gives exactly 128 steps, while 0.5 gives 127.5 and traps.
bool isByteStep(double component) {
    const double steps = component * 255;
    return component >= 0 && component <= 1 && std::fabs(steps - std::round(steps)) < 1e-9;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto color = corvalo::colorFromHex(text);
    if (!isByteStep(color.red) || !isByteStep(color.green) || !isByteStep(color.blue) || !isByteStep(color.opacity))
        __builtin_trap();

    // Only exactly six hexadecimal digits are checked against a parsed value, so stoul cannot fail
    // here; "FF8000" gives red 1, green 128/255 and blue 0.
    if (text.size() == 6 && text.find_first_not_of("0123456789abcdefABCDEF") == std::string_view::npos) {
        const auto value = std::stoul(std::string(text), nullptr, 16);
        const auto expected = ui::Color::sRGB(double(value >> 16 & 0xFF) / 255, double(value >> 8 & 0xFF) / 255,
                                              double(value & 0xFF) / 255);
        if (!(color == expected)) __builtin_trap();
    }
    return 0;
}

/*
 * Turns hexadecimal colour text into sRGB colours and builds the palette from it: each role passes
 * its light and dark texts to role, which picks one by the stored scheme.
 */
#include "widget/WidgetColors.h"

#include <cstdint>
#include <string>

#include "foundation/Scanner.h"
#include "foundation/Text.h"

namespace corvalo {

ui::Color colorFromHex(std::string_view text) {
    const std::string hex = foundation::trimmingNonAlphanumerics(text);
    std::uint64_t value = 0;
    // A text that does not start with a digit leaves the value at 0; that is wanted.
    foundation::scanHexLongLong(hex, value);

    std::uint64_t alpha = 255, red = 0, green = 0, blue = 0;
    // The channels are split by the trimmed length. Six characters keep alpha at 255. Eight take
    // alpha from the top byte and then fall through. For "80FF0000", alpha is 128 (about 0.502)
    // and red is 255 (1.0). Any other length leaves red, green and blue at 0, which gives opaque
    // black.
    switch (foundation::characterCount(hex)) {
    case 8:
        alpha = (value >> 24) & 0xFF;
        [[fallthrough]];
    case 6:
        red = (value >> 16) & 0xFF;
        green = (value >> 8) & 0xFF;
        blue = value & 0xFF;
        break;
    default:
        break;
    }
    return ui::Color::sRGB(static_cast<double>(red) / 255.0, static_cast<double>(green) / 255.0,
                           static_cast<double>(blue) / 255.0, static_cast<double>(alpha) / 255.0);
}

namespace {
// Only the dark scheme selects the dark text; any other scheme value gets the light one.
ui::Color role(ui::ColorScheme scheme, std::string_view light, std::string_view dark) {
    return colorFromHex(scheme == ui::ColorScheme::dark ? dark : light);
}
}  // namespace

ui::Color WidgetColors::backgroundTop() const { return role(colorScheme, "F8F8F9", "121212"); }
ui::Color WidgetColors::backgroundBottom() const { return role(colorScheme, "FFFFFF", "1E1E1E"); }
ui::Color WidgetColors::borderColor() const { return role(colorScheme, "E5E7EB", "374151"); }
ui::Color WidgetColors::primaryText() const { return role(colorScheme, "1F2937", "F9FAFB"); }
ui::Color WidgetColors::secondaryText() const { return role(colorScheme, "6B7280", "9CA3AF"); }
ui::Color WidgetColors::accent() const { return role(colorScheme, "6366F1", "818CF8"); }

// These ignore the scheme, so they need no instance.
ui::Color WidgetColors::successColor() { return colorFromHex("10B981"); }
ui::Color WidgetColors::taskColor() { return colorFromHex("8B5CF6"); }
ui::Color WidgetColors::warningColor() { return colorFromHex("F59E0B"); }

}  // namespace corvalo

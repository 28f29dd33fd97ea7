#pragma once
// The widget's palette: colour roles with a light and a dark value, three fixed colours,
// and the routine that turns every hexadecimal colour text into a colour.
#include <string_view>

#include "ui/Color.h"
#include "ui/Environment.h"

namespace corvalo {

// RRGGBB or AARRGGBB, with anything that is not a letter, mark or number trimmed from both
// ends (so "#6366F1" and " 6366f1 " work). Any other text gives some colour, often opaque
// black; it never fails.
ui::Color colorFromHex(std::string_view text);

// Made from the colour scheme of the environment a view draws in. Each role is computed
// afresh on every request.
struct WidgetColors {
    ui::ColorScheme colorScheme = ui::ColorScheme::light;

    ui::Color backgroundTop() const;
    ui::Color backgroundBottom() const;
    ui::Color borderColor() const;
    ui::Color primaryText() const;
    ui::Color secondaryText() const;
    ui::Color accent() const;

    // The same in both schemes.
    static ui::Color successColor();
    static ui::Color taskColor();
    static ui::Color warningColor();
};

}  // namespace corvalo

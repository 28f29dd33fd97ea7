#pragma once
// The frame of both widget layouts: the background gradient, the content padding, the rounded
// clip and the URL that a tap opens.
#include "ui/View.h"

namespace corvalo {

inline constexpr const char* widgetURL = "corvalo://home";

struct WidgetFrame {
    ui::View content;
    ui::ColorScheme colorScheme = ui::ColorScheme::light;

    ui::View body(const ui::Environment& environment) const;

    bool operator==(const WidgetFrame&) const = default;
};

}  // namespace corvalo

#pragma once
// The widget the extension registers with the host, and the bundle that holds it.
#include <string>

#include "widgetkit/WidgetBundle.h"

namespace corvalo {

struct CorvaloWidget {
    std::string kind = "CorvaloWidget";

    // Kind, provider and content, then display name, description and families, in that order.
    // The display name and the description are localizable keys.
    widgetkit::WidgetConfiguration body() const;
};

struct CorvaloWidgetBundle {
    widgetkit::WidgetBundle body() const;
};

}  // namespace corvalo

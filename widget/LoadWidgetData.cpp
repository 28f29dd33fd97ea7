#include "widget/LoadWidgetData.h"

#include "foundation/Console.h"
#include "foundation/StringEncoding.h"
#include "foundation/UserDefaults.h"

namespace corvalo {

WidgetData loadWidgetData() {
    const auto store = foundation::UserDefaults::suite(widgetAppGroup);
    if (!store) return defaultWidgetData();
    const auto text = store->stringForKey(widgetDataKey);
    if (!text) return defaultWidgetData();
    const auto bytes = foundation::utf8Data(*text);
    if (!bytes) return defaultWidgetData();
    auto decoded = decodeWidgetData(*bytes);
    if (!decoded) {
        foundation::printLine("Error decoding widget data: " + decoded.error().description());
        return defaultWidgetData();
    }
    return std::move(decoded.value());
}

}  // namespace corvalo

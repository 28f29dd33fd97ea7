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
    // The text's own bytes, when they are UTF-8: the record is not copied again.
    if (!foundation::isWellFormedUTF8(*text)) return defaultWidgetData();
    auto decoded = decodeWidgetData(std::span(reinterpret_cast<const std::uint8_t*>(text->data()), text->size()));
    if (!decoded) {
        foundation::printLine("Error decoding widget data: " + decoded.error().description());
        return defaultWidgetData();
    }
    return std::move(decoded.value());
}

}  // namespace corvalo

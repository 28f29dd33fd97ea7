#pragma once
// The widget's timeline provider and its entries.
#include <nlohmann/json.hpp>
#include <optional>

#include "foundation/Calendar.h"
#include "foundation/Date.h"
#include "widget/WidgetData.h"
#include "widgetkit/TimelineProvider.h"

namespace corvalo {

struct CorvaloWidgetEntry {
    foundation::Date date;  // when the entry was made
    WidgetData data;

    bool operator==(const CorvaloWidgetEntry&) const = default;
};

// {"date": "<ISO 8601 UTC>", "data": <the record>}
void to_json(nlohmann::ordered_json& json, const CorvaloWidgetEntry& entry);

// Stateless: placeholders carry the default record; snapshots and timelines the record as the
// shared store holds it at the request. A timeline holds one entry and asks for the next one
// 15 minutes later. The context is never read. Completions are called once, before returning.
class CorvaloWidgetProvider final : public widgetkit::TimelineProvider<CorvaloWidgetEntry> {
public:
    CorvaloWidgetEntry placeholder(const Context& context) const override;
    void getSnapshot(const Context& context, const std::function<void(CorvaloWidgetEntry)>& completion) const override;
    void getTimeline(const Context& context,
                     const std::function<void(widgetkit::Timeline<CorvaloWidgetEntry>)>& completion) const override;

    // 15 minutes after `from` in the calendar; 900 seconds after it when there is no calendar or
    // the calendar cannot add them.
    static foundation::Date reloadDate(const std::optional<foundation::Calendar>& calendar, foundation::Date from);
};

}  // namespace corvalo

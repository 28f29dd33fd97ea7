/*
 * Makes the widget's entries and timelines. placeholder() never reads the store, while
 * getSnapshot() and getTimeline() load the record from the shared store at each request and call
 * their completion once before returning. A timeline holds one entry dated now and a reload policy
 * for a date from reloadDate(). to_json writes an entry as its date in ISO 8601 followed by its
 * record.
 */
#include "widget/CorvaloWidgetProvider.h"

#include <chrono>

#include "widget/LoadWidgetData.h"

namespace corvalo {

void to_json(nlohmann::ordered_json& json, const CorvaloWidgetEntry& entry) {
    // Keys are written in this order: date first, then the record through its own JSON conversion.
    json = {{"date", foundation::iso8601(entry.date)}, {"data", entry.data}};
}

CorvaloWidgetEntry CorvaloWidgetProvider::placeholder(const Context&) const {
    // The default record, so a placeholder never depends on the stored data.
    return {.date = foundation::now(), .data = defaultWidgetData()};
}

void CorvaloWidgetProvider::getSnapshot(const Context&,
                                        const std::function<void(CorvaloWidgetEntry)>& completion) const {
    // The record is loaded afresh on each request, so a snapshot reflects the store at that
    // moment.
    auto data = loadWidgetData();
    completion({.date = foundation::now(), .data = std::move(data)});
}

void CorvaloWidgetProvider::getTimeline(const Context&,
                                        const std::function<void(widgetkit::Timeline<CorvaloWidgetEntry>)>& completion) const {
    auto data = loadWidgetData();
    CorvaloWidgetEntry entry{.date = foundation::now(), .data = std::move(data)};
    const auto calendar = foundation::Calendar::current();
    // now() is read again here, so the reload is measured from a moment slightly after the entry's
    // date.
    const auto reload = reloadDate(calendar, foundation::now());
    completion({.entries = {std::move(entry)}, .policy = widgetkit::TimelineReloadPolicy::after(reload)});
}

foundation::Date CorvaloWidgetProvider::reloadDate(const std::optional<foundation::Calendar>& calendar,
                                                   foundation::Date from) {
    // Calendar arithmetic is tried first; if there is no calendar or the addition yields nothing,
    // the fixed 900 seconds (15 minutes) are added instead.
    if (calendar) {
        if (auto date = calendar->dateByAdding(foundation::Calendar::Component::minute, 15, from)) return *date;
    }
    return from + std::chrono::seconds(900);
}

}  // namespace corvalo

#pragma once
// What a widget's timeline provider answers the host. Requests may come on any thread; each
// completion is to be called exactly once.
#include <functional>

#include "ui/Environment.h"
#include "ui/Geometry.h"
#include "widgetkit/Timeline.h"

namespace widgetkit {

// What the host tells a provider about a request.
struct TimelineProviderContext {
    ui::WidgetFamily family = ui::WidgetFamily::systemSmall;
    bool isPreview = false;  // asked for the widget gallery
    ui::Size displaySize;    // in points
};

template <TimelineEntry E>
class TimelineProvider {
public:
    using Entry = E;
    using Context = TimelineProviderContext;

    virtual ~TimelineProvider() = default;

    // An entry to show while the host knows nothing yet.
    virtual Entry placeholder(const Context& context) const = 0;
    // An entry for a transient display.
    virtual void getSnapshot(const Context& context, const std::function<void(Entry)>& completion) const = 0;
    // Entries and when to ask again.
    virtual void getTimeline(const Context& context, const std::function<void(Timeline<Entry>)>& completion) const = 0;
};

}  // namespace widgetkit

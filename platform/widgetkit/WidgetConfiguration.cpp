/*
 * Implements the host-facing configuration. Each modifier returns a changed copy and leaves the
 * original as it was, and every copy forwards provider calls to the same shared type-erased
 * provider.
 */
#include "widgetkit/WidgetConfiguration.h"

namespace widgetkit {

WidgetConfiguration::WidgetConfiguration(std::string kind, std::shared_ptr<const Provider> provider)
    : kind_(std::move(kind)), provider_(std::move(provider)) {}

WidgetConfiguration WidgetConfiguration::configurationDisplayName(ui::LocalizedStringKey name) const {
    // The copy shares the provider object; only the field set below differs.
    WidgetConfiguration copy = *this;
    copy.displayName_ = std::move(name);
    return copy;
}

WidgetConfiguration WidgetConfiguration::description(ui::LocalizedStringKey text) const {
    WidgetConfiguration copy = *this;
    copy.description_ = std::move(text);
    return copy;
}

WidgetConfiguration WidgetConfiguration::supportedFamilies(std::vector<ui::WidgetFamily> families) const {
    WidgetConfiguration copy = *this;
    copy.families_ = std::move(families);
    return copy;
}

AnyTimelineEntry WidgetConfiguration::placeholder(const TimelineProviderContext& context) const {
    return provider_->placeholder(context);
}

void WidgetConfiguration::getSnapshot(const TimelineProviderContext& context,
                                      const std::function<void(AnyTimelineEntry)>& completion) const {
    // The completion is passed straight through; the erased provider wraps each entry before
    // calling it.
    provider_->getSnapshot(context, completion);
}

void WidgetConfiguration::getTimeline(const TimelineProviderContext& context,
                                      const std::function<void(Timeline<AnyTimelineEntry>)>& completion) const {
    provider_->getTimeline(context, completion);
}

// Returns the empty view when the entry is of another type or no content was given.
ui::View WidgetConfiguration::content(const AnyTimelineEntry& entry) const { return provider_->content(entry); }

}  // namespace widgetkit

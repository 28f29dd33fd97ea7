#pragma once
// Timeline entries, timelines and the policy that says when the host asks for the next timeline.
#include <concepts>
#include <optional>
#include <vector>

#include "foundation/Date.h"

namespace widgetkit {

// An entry: a value with the date at which the host shows it. Entries carry no relevance of
// their own here (the host's default).
template <class E>
concept TimelineEntry = std::copy_constructible<E> && requires(const E& entry) {
    { entry.date } -> std::convertible_to<foundation::Date>;
};

class TimelineReloadPolicy {
public:
    enum class Kind { atEnd, after, never };

    // A new timeline after the last entry's date.
    static TimelineReloadPolicy atEnd() { return TimelineReloadPolicy(Kind::atEnd, std::nullopt); }
    // A new timeline no earlier than the date.
    static TimelineReloadPolicy after(foundation::Date date) { return TimelineReloadPolicy(Kind::after, date); }
    // No new timeline unless the application asks for one.
    static TimelineReloadPolicy never() { return TimelineReloadPolicy(Kind::never, std::nullopt); }

    Kind kind() const { return kind_; }
    // The date of an `after` policy.
    std::optional<foundation::Date> date() const { return date_; }

    bool operator==(const TimelineReloadPolicy&) const = default;

private:
    TimelineReloadPolicy(Kind kind, std::optional<foundation::Date> date) : kind_(kind), date_(date) {}
    Kind kind_;
    std::optional<foundation::Date> date_;
};

template <class Entry>
struct Timeline {
    std::vector<Entry> entries;
    TimelineReloadPolicy policy = TimelineReloadPolicy::atEnd();
};

}  // namespace widgetkit

#pragma once
// Calendars: ICU's calendar of the process's default locale and time zone stands for the
// user's current calendar.
#include <cstdint>
#include <memory>
#include <optional>

#include "foundation/Date.h"

namespace foundation {

class Calendar {
public:
    enum class Component { minute, hour, day };

    // The user's current calendar; nothing when ICU cannot make one.
    static std::optional<Calendar> current();

    // The date with `value` added to the component, carrying into the larger components; nothing
    // when the calendar cannot compute it.
    std::optional<Date> dateByAdding(Component component, std::int32_t value, Date date) const;

    struct Impl;

private:
    explicit Calendar(std::shared_ptr<const Impl> impl) : impl_(std::move(impl)) {}
    std::shared_ptr<const Impl> impl_;
};

}  // namespace foundation

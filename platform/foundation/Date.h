#pragma once
// Points in time and the clock. The clock can be pinned for tests; everything that reads
// "now" reads it through foundation::now().
#include <chrono>
#include <functional>
#include <string>

namespace foundation {

using Date = std::chrono::sys_time<std::chrono::milliseconds>;

// The clock's date and time at the moment of the call.
Date now();

// Replaces the clock until the returned guard is destroyed (tests only). Not nestable across threads.
class ClockOverride {
public:
    explicit ClockOverride(std::function<Date()> clock);
    ~ClockOverride();
    ClockOverride(const ClockOverride&) = delete;
    ClockOverride& operator=(const ClockOverride&) = delete;
};

// ISO 8601 in UTC with milliseconds, such as 2026-12-13T07:28:11.000Z.
std::string iso8601(Date date);

}  // namespace foundation

/*
 * now() returns the test clock when one is installed and otherwise the system clock truncated to
 * milliseconds. The override function runs with clockMutex held, so it must not call now().
 * iso8601 splits a date into whole seconds and milliseconds for gmtime_r.
 */
#include "foundation/Date.h"

#include <cstdio>
#include <ctime>
#include <mutex>

namespace foundation {
namespace {
std::mutex clockMutex;
std::function<Date()> clockOverride;
}  // namespace

Date now() {
    {
        std::lock_guard lock(clockMutex);
        if (clockOverride) return clockOverride();
    }
    return std::chrono::time_point_cast<std::chrono::milliseconds>(std::chrono::system_clock::now());
}

ClockOverride::ClockOverride(std::function<Date()> clock) {
    std::lock_guard lock(clockMutex);
    clockOverride = std::move(clock);
}

ClockOverride::~ClockOverride() {
    std::lock_guard lock(clockMutex);
    clockOverride = nullptr;
}

std::string iso8601(Date date) {
    const auto ms = date.time_since_epoch().count();
    auto seconds = static_cast<std::time_t>(ms / 1000);
    long millis = static_cast<long>(ms % 1000);
    // Before the epoch the remainder is negative. For -1 ms, seconds 0 and millis -1 become -1 and
    // 999, which gives 1969-12-31T23:59:59.999Z.
    if (millis < 0) {
        millis += 1000;
        seconds -= 1;
    }
    std::tm tm{};
    gmtime_r(&seconds, &tm);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d.%03ldZ", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, millis);
    return buffer;
}

}  // namespace foundation

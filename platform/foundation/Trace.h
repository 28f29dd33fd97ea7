#pragma once
// A tap on the steps the platform layers take (a window made, a host factory bound...), so a
// test can check the order in which a program drives them. Without a tap, tracing costs a check.
#include <functional>
#include <string>
#include <string_view>

namespace foundation {

void trace(std::string_view step);

// Receives every traced step while alive (tests only; not nestable).
class TraceTap {
public:
    explicit TraceTap(std::function<void(std::string_view)> receiver);
    ~TraceTap();
    TraceTap(const TraceTap&) = delete;
    TraceTap& operator=(const TraceTap&) = delete;
};

}  // namespace foundation

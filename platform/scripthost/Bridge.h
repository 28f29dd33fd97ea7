#pragma once
// The bridge between the host and one run of the script bundle. A bridge that has loaded a
// bundle holds its URL, and a reload asks the factory's delegate again with that bridge.
#include <optional>

#include "foundation/URL.h"

namespace scripthost {

class Bridge {
public:
    explicit Bridge(std::optional<foundation::URL> bundleURL = std::nullopt) : bundleURL_(std::move(bundleURL)) {}

    const std::optional<foundation::URL>& bundleURL() const { return bundleURL_; }

private:
    std::optional<foundation::URL> bundleURL_;
};

}  // namespace scripthost

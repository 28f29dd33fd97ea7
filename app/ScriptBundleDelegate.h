#pragma once
// Tells the host where the script bundle lies: the resource main.jsbundle of the main bundle.
#include "scripthost/HostFactoryDelegate.h"

namespace corvalo {

class ScriptBundleDelegate : public scripthost::HostFactoryDelegate {
public:
    // The bridge's own bundle URL when it holds one, else bundleURL().
    std::optional<foundation::URL> sourceURL(const scripthost::Bridge& bridge) override;
    // "main" with the extension "jsbundle" in the main bundle; nothing when it is missing.
    std::optional<foundation::URL> bundleURL() override;
};

}  // namespace corvalo

/*
 * The bridge's own bundle URL wins; otherwise both methods fall back to the main bundle's
 * main.jsbundle resource.
 */
#include "app/ScriptBundleDelegate.h"

#include "foundation/Bundle.h"

namespace corvalo {

std::optional<foundation::URL> ScriptBundleDelegate::sourceURL(const scripthost::Bridge& bridge) {
    if (bridge.bundleURL()) return bridge.bundleURL();
    return bundleURL();
}

std::optional<foundation::URL> ScriptBundleDelegate::bundleURL() {
    return foundation::Bundle::main().URLForResource("main", "jsbundle");
}

}  // namespace corvalo

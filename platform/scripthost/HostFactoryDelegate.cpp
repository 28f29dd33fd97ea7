/*
 * The constructors here only emit trace lines. The default sourceURL ignores the bridge and asks
 * bundleURL(), which gives nothing, so a delegate that overrides neither leaves the factory with
 * no bundle URL.
 */
#include "scripthost/HostFactoryDelegate.h"

#include "foundation/Trace.h"

namespace scripthost {

DependencyProvider::DependencyProvider() { foundation::trace("dependencyProvider.init"); }

HostFactoryDelegate::HostFactoryDelegate() { foundation::trace("factoryDelegate.init"); }

void HostFactoryDelegate::setDependencyProvider(std::shared_ptr<DependencyProvider> provider) {
    foundation::trace("factoryDelegate.setDependencyProvider");
    dependencyProvider_ = std::move(provider);
}

std::optional<foundation::URL> HostFactoryDelegate::sourceURL(const Bridge&) { return bundleURL(); }

std::optional<foundation::URL> HostFactoryDelegate::bundleURL() { return std::nullopt; }

}  // namespace scripthost

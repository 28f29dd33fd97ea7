#pragma once
// What the host factory asks of its delegate: where the script bundle is, and the
// application's dependency provider.
#include <memory>
#include <optional>

#include "foundation/ClassRegistry.h"
#include "foundation/URL.h"
#include "scripthost/Bridge.h"
#include "scripthost/DependencyProvider.h"

namespace scripthost {

class HostFactoryDelegate : public foundation::Object {
public:
    HostFactoryDelegate();

    const std::shared_ptr<DependencyProvider>& dependencyProvider() const { return dependencyProvider_; }
    void setDependencyProvider(std::shared_ptr<DependencyProvider> provider);

    // The URL to load the bundle from for `bridge`; by default the delegate's bundleURL().
    virtual std::optional<foundation::URL> sourceURL(const Bridge& bridge);
    // The bundle's location; by default there is none.
    virtual std::optional<foundation::URL> bundleURL();

private:
    std::shared_ptr<DependencyProvider> dependencyProvider_;
};

}  // namespace scripthost

#pragma once
// The host factory: made with a delegate that knows where the script bundle is, it starts the
// host with a root component in a window. Starting builds the module registry from the
// application's provider, loads the bundle from the delegate's source URL, sets the root view
// up (the subscribers may customise it) and shows the window.
#include <compare>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "foundation/ClassRegistry.h"
#include "foundation/Dictionary.h"
#include "scripthost/Bridge.h"
#include "scripthost/HostFactoryDelegate.h"
#include "scripthost/ModuleRegistry.h"
#include "scripthost/RootViewController.h"
#include "scripthost/ScriptSide.h"
#include "uikit/Window.h"

namespace scripthost {

// A general hashable key of the host's dictionaries.
struct AnyHashable {
    std::string base;
    auto operator<=>(const AnyHashable&) const = default;
};

using HostLaunchOptions = std::map<AnyHashable, foundation::Value>;

class HostFactory : public foundation::Object {
public:
    // Refers to the delegate without owning it: the application keeps it.
    explicit HostFactory(const std::shared_ptr<HostFactoryDelegate>& delegate);

    std::shared_ptr<HostFactoryDelegate> delegate() const { return delegate_.lock(); }

    void start(const std::string& moduleName, const std::shared_ptr<uikit::Window>& window,
               const std::optional<HostLaunchOptions>& launchOptions);

    // What the host was last started with.
    struct Start {
        std::string moduleName;
        std::shared_ptr<uikit::Window> window;
        std::optional<HostLaunchOptions> launchOptions;
    };
    const std::optional<Start>& started() const { return started_; }

    const ModuleRegistry* moduleRegistry() const { return moduleRegistry_.get(); }
    const Bridge& bridge() const { return bridge_; }
    // The script side running the bundle; null when no bundle was loaded.
    const std::shared_ptr<ScriptSide>& scriptSide() const { return scriptSide_; }

private:
    std::weak_ptr<HostFactoryDelegate> delegate_;
    std::optional<Start> started_;
    std::unique_ptr<ModuleRegistry> moduleRegistry_;
    Bridge bridge_;
    std::shared_ptr<ScriptSide> scriptSide_;
};

}  // namespace scripthost

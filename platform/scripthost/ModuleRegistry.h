#pragma once
// How the host finds the application's module provider and puts it to work.
//
// While the program loads, before `main`, the host registers the app-delegate subscribers:
// its own internal subscriber first, then one new instance of each of the provider's
// subscriber types in list order, then the host-delegate handlers. This runs as a load hook
// (foundation::addLoadHook), so the application's classes, the provider among them, are
// registered by then.
#include <memory>
#include <string_view>
#include <vector>

#include "foundation/ClassRegistry.h"
#include "scripthost/Module.h"
#include "scripthost/ModuleProvider.h"
#include "scripthost/SubscriberRegistry.h"

namespace scripthost {

// The class name under which the application registers its provider.
inline constexpr std::string_view moduleProviderClassName = "ModuleListProvider";

// A new instance of the first class found under "<bundleName>.ModuleListProvider", then
// "ModuleListProvider", that derives from ModuleProvider; the base provider when there is none.
std::shared_ptr<ModuleProvider> findModuleProvider(const foundation::ClassRegistry& classes,
                                                   std::string_view bundleName);

// Registers the internal subscriber, the provider's subscribers and its host-delegate handlers.
void registerAppDelegateSubscribers(SubscriberRegistry& registry, const ModuleProvider& provider);

// The modules of one host: one per module type of the provider, in list order, bound to one
// context.
class ModuleRegistry {
public:
    explicit ModuleRegistry(std::shared_ptr<ModuleProvider> provider);

    const ModuleProvider& provider() const { return *provider_; }
    const ModuleContext& context() const { return *context_; }
    const std::vector<std::unique_ptr<Module>>& modules() const { return modules_; }

    // The module of that type, or null.
    template <class M>
    M* module() const {
        for (const auto& m : modules_)
            if (auto* found = dynamic_cast<M*>(m.get())) return found;
        return nullptr;
    }

private:
    std::shared_ptr<ModuleProvider> provider_;
    std::unique_ptr<ModuleContext> context_;
    std::vector<std::unique_ptr<Module>> modules_;
};

}  // namespace scripthost

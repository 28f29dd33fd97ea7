/*
 * Finds the application's provider by class name and registers its subscribers and handlers in the
 * shared registry when the program loads. It also builds each host's modules from that provider.
 * The members are declared as provider_, then context_, then modules_, so they are built in that
 * order and destroyed in reverse. The modules therefore go before the context they were made with,
 * and the context goes before the provider.
 */
#include "scripthost/ModuleRegistry.h"

#include "foundation/Bundle.h"
#include "scripthost/Subscribers.h"

namespace scripthost {

std::shared_ptr<ModuleProvider> findModuleProvider(const foundation::ClassRegistry& classes,
                                                   std::string_view bundleName) {
    const std::string bare(moduleProviderClassName);
    // The qualified name is tried first. With bundle name "Demo", the order is
    // "Demo.ModuleListProvider", then "ModuleListProvider".
    for (const auto& name : {std::string(bundleName) + "." + bare, bare}) {
        if (auto provider = classes.create<ModuleProvider>(name)) return provider;
    }
    // When neither name yields a ModuleProvider, the base provider is used; all four of its lists
    // are empty.
    return std::make_shared<ModuleProvider>();
}

void registerAppDelegateSubscribers(SubscriberRegistry& registry, const ModuleProvider& provider) {
    // The internal subscriber is always added first, so it comes before the provider's subscribers
    // in every fan-out.
    registry.add(std::make_shared<HostInternalSubscriber>());
    for (const auto& type : provider.appDelegateSubscriberTypes()) registry.add(type.make());
    for (auto& handler : provider.hostDelegateHandlers()) registry.addHostDelegateHandler(std::move(handler));
}

// A null provider is replaced by the base provider. context_ is built from *provider_, which is
// valid only because provider_ is initialised first.
ModuleRegistry::ModuleRegistry(std::shared_ptr<ModuleProvider> provider)
    : provider_(provider ? std::move(provider) : std::make_shared<ModuleProvider>()),
      context_(std::make_unique<ModuleContext>(*provider_)) {
    for (const auto& type : provider_->moduleTypes()) modules_.push_back(type.make(*context_));
}

namespace {
// The lambda runs during static initialisation only to install the hook; the bool gives it a place
// to run. The hook itself does the lookup later.
[[maybe_unused]] const bool subscribersRegisterAtLoad = [] {
    foundation::addLoadHook([] {
        auto provider = findModuleProvider(foundation::ClassRegistry::runtime(), foundation::Bundle::main().name());
        registerAppDelegateSubscribers(*SubscriberRegistry::shared(), *provider);
    });
    return true;
}();
}  // namespace

}  // namespace scripthost

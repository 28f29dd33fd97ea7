#pragma once
// What the application tells the host about itself: its platform modules, its app-delegate
// subscribers, its host-delegate handlers and its code-signing entitlements. The application
// registers a provider class under moduleProviderClassName (ModuleRegistry.h); without one the
// host uses this base, which has none of them.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "foundation/ClassRegistry.h"
#include "scripthost/AppDelegateSubscriber.h"
#include "scripthost/Module.h"
#include "scripthost/SubscriberRegistry.h"

namespace scripthost {

struct Entitlements {
    std::optional<std::vector<std::string>> appGroups;
    bool operator==(const Entitlements&) const = default;
};

// Decodes the entitlements record from JSON text (one object; the optional member
// "appGroups" is a list of texts). On failure the error goes to standard error and the
// record has no app groups.
Entitlements decodeEntitlements(std::string_view json);

// A subscriber type: made with its no-argument initialiser when the host registers it.
struct SubscriberType {
    std::type_index type;
    std::string_view name;
    std::shared_ptr<AppDelegateSubscriber> (*make)();
    bool operator==(const SubscriberType& other) const { return type == other.type; }
};

template <class S>
SubscriberType subscriberType() {
    static_assert(std::is_base_of_v<AppDelegateSubscriber, S>);
    return {typeid(S), S::typeName, []() -> std::shared_ptr<AppDelegateSubscriber> { return std::make_shared<S>(); }};
}

class ModuleProvider : public foundation::Object {
public:
    virtual std::vector<ModuleType> moduleTypes() const { return {}; }
    virtual std::vector<SubscriberType> appDelegateSubscriberTypes() const { return {}; }
    virtual std::vector<HostDelegateHandler> hostDelegateHandlers() const { return {}; }
    virtual Entitlements codeSignEntitlements() const { return {}; }
};

}  // namespace scripthost

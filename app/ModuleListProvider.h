#pragma once
// The application's platform modules, app-delegate subscribers, host-delegate handlers (none)
// and app groups, as the host asks for them. The host finds this class by its registered name.
#include <string_view>

#include "scripthost/ModuleProvider.h"

namespace corvalo {

class ModuleListProvider : public scripthost::ModuleProvider {
public:
    // The code-signing entitlements: the app groups the application belongs to.
    static constexpr std::string_view entitlementsJSON =
        R"({"appGroups":["group.com.corvalo.widget","group.com.corvalo.onesignal"]})";

    std::vector<scripthost::ModuleType> moduleTypes() const override;
    std::vector<scripthost::SubscriberType> appDelegateSubscriberTypes() const override;
    std::vector<scripthost::HostDelegateHandler> hostDelegateHandlers() const override;
    scripthost::Entitlements codeSignEntitlements() const override;
};

}  // namespace corvalo

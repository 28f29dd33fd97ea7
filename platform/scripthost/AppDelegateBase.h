#pragma once
// The host's application-delegate base: an application delegate that hands the
// application's events to the registered app-delegate subscribers (SubscriberRegistry::shared()),
// and keeps the host factory with which the application started the host.
#include <memory>

#include "scripthost/HostFactory.h"
#include "scripthost/SubscriberRegistry.h"
#include "uikit/Application.h"

namespace scripthost {

class AppDelegateBase : public uikit::ApplicationDelegate {
public:
    // Keeps its own strong reference to the factory (the host uses it to rebuild the root view).
    void bindHostFactory(std::shared_ptr<HostFactory> factory);
    const std::shared_ptr<HostFactory>& hostFactory() const { return hostFactory_; }

    // The fan-outs of SubscriberRegistry.
    bool didFinishLaunchingWithOptions(uikit::Application& application,
                                       const std::optional<uikit::LaunchOptions>& launchOptions) override;
    bool continueUserActivity(uikit::Application& application, const uikit::UserActivity& userActivity,
                              uikit::RestorationHandler restorationHandler) override;
    bool openURL(uikit::Application& application, const foundation::URL& url,
                 const uikit::OpenURLOptions& options) override;
    void handleEventsForBackgroundURLSession(uikit::Application& application, const std::string& identifier,
                                             std::function<void()> completionHandler) override;
    void didRegisterForRemoteNotificationsWithDeviceToken(uikit::Application& application,
                                                          const std::vector<std::uint8_t>& deviceToken) override;
    void didFailToRegisterForRemoteNotificationsWithError(uikit::Application& application,
                                                          const std::string& error) override;
    void didReceiveRemoteNotification(uikit::Application& application, const foundation::Dictionary& userInfo,
                                      std::function<void(uikit::BackgroundFetchResult)> completionHandler) override;

private:
    std::shared_ptr<HostFactory> hostFactory_;
};

}  // namespace scripthost

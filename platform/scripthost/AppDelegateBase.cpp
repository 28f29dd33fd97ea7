/*
 * Each application event that reaches the delegate is passed on, with the same arguments, to
 * SubscriberRegistry::shared(), and the methods that answer return the registry's answer
 * unchanged. Completion and restoration handlers are moved into the registry call, so this class
 * never calls them itself and leaves each handler's single call to the registry and its
 * subscribers. The host factory is stored apart from the event path and is used by nothing here.
 */
#include "scripthost/AppDelegateBase.h"

#include "foundation/Trace.h"

namespace scripthost {

void AppDelegateBase::bindHostFactory(std::shared_ptr<HostFactory> factory) {
    foundation::trace("base.bindHostFactory");
    // Replaces any factory bound earlier; the base keeps one strong reference, so the factory
    // lives at least as long as this delegate or until the next bind.
    hostFactory_ = std::move(factory);
}

bool AppDelegateBase::didFinishLaunchingWithOptions(uikit::Application& application,
                                                    const std::optional<uikit::LaunchOptions>& launchOptions) {
    // The launch answer is whatever the registry combines from its subscribers; this class adds no
    // rule of its own.
    return SubscriberRegistry::shared()->didFinishLaunchingWithOptions(application, launchOptions);
}

bool AppDelegateBase::continueUserActivity(uikit::Application& application, const uikit::UserActivity& userActivity,
                                           uikit::RestorationHandler restorationHandler) {
    // The handler is moved, not copied, so after this call only the registry's side holds it.
    return SubscriberRegistry::shared()->continueUserActivity(application, userActivity, std::move(restorationHandler));
}

bool AppDelegateBase::openURL(uikit::Application& application, const foundation::URL& url,
                              const uikit::OpenURLOptions& options) {
    return SubscriberRegistry::shared()->openURL(application, url, options);
}

void AppDelegateBase::handleEventsForBackgroundURLSession(uikit::Application& application,
                                                          const std::string& identifier,
                                                          std::function<void()> completionHandler) {
    SubscriberRegistry::shared()->handleEventsForBackgroundURLSession(application, identifier,
                                                                      std::move(completionHandler));
}

void AppDelegateBase::didRegisterForRemoteNotificationsWithDeviceToken(uikit::Application& application,
                                                                       const std::vector<std::uint8_t>& deviceToken) {
    SubscriberRegistry::shared()->didRegisterForRemoteNotificationsWithDeviceToken(application, deviceToken);
}

void AppDelegateBase::didFailToRegisterForRemoteNotificationsWithError(uikit::Application& application,
                                                                       const std::string& error) {
    SubscriberRegistry::shared()->didFailToRegisterForRemoteNotificationsWithError(application, error);
}

void AppDelegateBase::didReceiveRemoteNotification(uikit::Application& application,
                                                   const foundation::Dictionary& userInfo,
                                                   std::function<void(uikit::BackgroundFetchResult)> completionHandler) {
    // The fetch-result handler is moved on as well; the result reported to the application is
    // whatever the registry's side passes to it.
    SubscriberRegistry::shared()->didReceiveRemoteNotification(application, userInfo, std::move(completionHandler));
}

}  // namespace scripthost

#pragma once
// An app-delegate subscriber: a platform module's share of the application's events. The
// host registers subscribers while the program loads and fans each application event out to
// those that handle it (SubscriberRegistry).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/ClassRegistry.h"
#include "foundation/Dictionary.h"
#include "foundation/URL.h"
#include "scripthost/RootViewController.h"
#include "uikit/Application.h"
#include "uikit/UserActivity.h"

namespace scripthost {

enum class SubscriberEvent {
    didRegister,           // the host's call right after the subscriber's registration
    launch,                // launch finished
    openURL,               // opened URLs
    continueUserActivity,  // continued user activities
    backgroundURLSession,  // events of background transfers
    remoteNotifications,   // device-token registration, its failure, remote notifications
    rootViewSetUp,         // the host sets the root view up
};

class AppDelegateSubscriber : public foundation::Object {
public:
    // The subscriber's name in the host's log.
    virtual std::string name() const = 0;
    // Whether the subscriber takes part in the fan-out of that event.
    virtual bool handles(SubscriberEvent event) const = 0;

    virtual void subscriberDidRegister() {}
    virtual bool didFinishLaunchingWithOptions(uikit::Application&, const std::optional<uikit::LaunchOptions>&) {
        return false;
    }
    virtual bool openURL(uikit::Application&, const foundation::URL&, const uikit::OpenURLOptions&) { return false; }
    // A subscriber that handles activities calls `completion` once, with its restoring objects or nothing.
    virtual bool continueUserActivity(uikit::Application&, const uikit::UserActivity&,
                                      uikit::RestorationHandler completion) {
        if (completion) completion(std::nullopt);
        return false;
    }
    virtual void handleEventsForBackgroundURLSession(uikit::Application&, const std::string&,
                                                     std::function<void()> completion) {
        if (completion) completion();
    }
    virtual void didRegisterForRemoteNotificationsWithDeviceToken(uikit::Application&, const std::vector<std::uint8_t>&) {}
    virtual void didFailToRegisterForRemoteNotificationsWithError(uikit::Application&, const std::string&) {}
    virtual void didReceiveRemoteNotification(uikit::Application&, const foundation::Dictionary&,
                                              std::function<void(uikit::BackgroundFetchResult)> completion) {
        if (completion) completion(uikit::BackgroundFetchResult::noData);
    }
    virtual void customizeRootView(const std::shared_ptr<RootViewController>&) {}
};

}  // namespace scripthost

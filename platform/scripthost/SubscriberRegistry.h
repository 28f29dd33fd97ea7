#pragma once
// The registered app-delegate subscribers, in registration order, and the fan-outs that
// offer them the application's events and combine their answers.
#include <memory>
#include <mutex>
#include <string>
#include <typeindex>
#include <vector>

#include "foundation/SerialQueue.h"
#include "scripthost/AppDelegateSubscriber.h"

namespace scripthost {

// An entry of the host-delegate handler list: a name and a handler type.
struct HostDelegateHandler {
    std::string name;
    std::type_index type;
    bool operator==(const HostDelegateHandler&) const = default;
};

class SubscriberRegistry {
public:
    // The process's registry, filled while the program loads (see ModuleRegistry.h).
    static std::shared_ptr<SubscriberRegistry> shared();

    // Makes shared() answer another registry while alive (tests only; not nestable).
    class Override {
    public:
        explicit Override(std::shared_ptr<SubscriberRegistry> registry);
        ~Override();
        Override(const Override&) = delete;
        Override& operator=(const Override&) = delete;
    };

    // Registers a subscriber; one that handles SubscriberEvent::didRegister hears of it at once.
    void add(std::shared_ptr<AppDelegateSubscriber> subscriber);
    std::vector<std::shared_ptr<AppDelegateSubscriber>> subscribers() const;

    void addHostDelegateHandler(HostDelegateHandler handler);
    std::vector<HostDelegateHandler> hostDelegateHandlers() const;

    // Calls every subscriber that handles the launch, ignores their answers, answers yes.
    bool didFinishLaunchingWithOptions(uikit::Application& application,
                                       const std::optional<uikit::LaunchOptions>& launchOptions);
    // Calls every subscriber that handles opened URLs, also after a yes; yes when any said yes.
    bool openURL(uikit::Application& application, const foundation::URL& url, const uikit::OpenURLOptions& options);
    // Calls every subscriber that handles activities, each with a completion of its own, also
    // after a yes; yes when any said yes. When the last of them has completed, `handler` gets
    // the restoring objects of all of them in the order the completions came, once. When no
    // subscriber handles activities, `handler` is never called.
    bool continueUserActivity(uikit::Application& application, const uikit::UserActivity& activity,
                              uikit::RestorationHandler handler);
    // Every subscriber that handles the event; `completion` once all of them have completed
    // (at once when none handles it).
    void handleEventsForBackgroundURLSession(uikit::Application& application, const std::string& identifier,
                                             std::function<void()> completion);
    void didRegisterForRemoteNotificationsWithDeviceToken(uikit::Application& application,
                                                          const std::vector<std::uint8_t>& deviceToken);
    void didFailToRegisterForRemoteNotificationsWithError(uikit::Application& application, const std::string& error);
    // `completion` once all have completed, with new data if any had some, else failed if any
    // failed, else no data.
    void didReceiveRemoteNotification(uikit::Application& application, const foundation::Dictionary& userInfo,
                                      std::function<void(uikit::BackgroundFetchResult)> completion);
    void customizeRootView(const std::shared_ptr<RootViewController>& rootViewController);

    // The serial queue on which the completions of continued activities are collected.
    static foundation::SerialQueue& completionQueue();

private:
    std::vector<std::shared_ptr<AppDelegateSubscriber>> handling(SubscriberEvent event) const;

    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<AppDelegateSubscriber>> subscribers_;
    std::vector<HostDelegateHandler> hostDelegateHandlers_;
};

}  // namespace scripthost

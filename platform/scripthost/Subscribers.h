#pragma once
// The app-delegate subscribers of the host and of its platform modules.
#include <optional>
#include <string>
#include <vector>

#include "scripthost/AppDelegateSubscriber.h"

namespace scripthost {

// The host's own subscriber, registered before any of the application's: it notes the
// launch options, which the host hands the script side as its initial properties.
class HostInternalSubscriber : public AppDelegateSubscriber {
public:
    static constexpr std::string_view typeName = "HostInternalSubscriber";
    std::string name() const override { return std::string(typeName); }
    bool handles(SubscriberEvent event) const override { return event == SubscriberEvent::launch; }
    bool didFinishLaunchingWithOptions(uikit::Application&, const std::optional<uikit::LaunchOptions>& options) override;

    const std::optional<uikit::LaunchOptions>& launchOptions() const { return launchOptions_; }

private:
    std::optional<uikit::LaunchOptions> launchOptions_;
};

// Hands each opened URL to Google sign-in and answers what sign-in answers.
class GoogleSignInSubscriber : public AppDelegateSubscriber {
public:
    static constexpr std::string_view typeName = "GoogleSignInSubscriber";
    std::string name() const override { return std::string(typeName); }
    bool handles(SubscriberEvent event) const override { return event == SubscriberEvent::openURL; }
    bool openURL(uikit::Application&, const foundation::URL& url, const uikit::OpenURLOptions&) override;
};

// Completes the events of the file system's background transfers.
class FileSystemSubscriber : public AppDelegateSubscriber {
public:
    static constexpr std::string_view typeName = "FileSystemSubscriber";
    std::string name() const override { return std::string(typeName); }
    bool handles(SubscriberEvent event) const override { return event == SubscriberEvent::backgroundURLSession; }
    void handleEventsForBackgroundURLSession(uikit::Application&, const std::string& identifier,
                                             std::function<void()> completion) override;

    const std::vector<std::string>& completedSessions() const { return completedSessions_; }

private:
    std::vector<std::string> completedSessions_;
};

// Records each opened URL for the script side and answers no; records the page address of a
// web-browsing activity that carries one and answers yes, any other activity no. It tells a
// running script side nothing: the deep-link router delivers the same URLs.
class LinkingSubscriber : public AppDelegateSubscriber {
public:
    static constexpr std::string_view typeName = "LinkingSubscriber";
    std::string name() const override { return std::string(typeName); }
    bool handles(SubscriberEvent event) const override {
        return event == SubscriberEvent::openURL || event == SubscriberEvent::continueUserActivity;
    }
    bool openURL(uikit::Application&, const foundation::URL& url, const uikit::OpenURLOptions&) override;
    bool continueUserActivity(uikit::Application&, const uikit::UserActivity& activity,
                              uikit::RestorationHandler completion) override;
};

// The device token, its failure and remote notifications, handed to the script side.
class NotificationsSubscriber : public AppDelegateSubscriber {
public:
    static constexpr std::string_view typeName = "NotificationsSubscriber";
    std::string name() const override { return std::string(typeName); }
    bool handles(SubscriberEvent event) const override { return event == SubscriberEvent::remoteNotifications; }
    void didRegisterForRemoteNotificationsWithDeviceToken(uikit::Application&,
                                                          const std::vector<std::uint8_t>& deviceToken) override;
    void didFailToRegisterForRemoteNotificationsWithError(uikit::Application&, const std::string& error) override;
    void didReceiveRemoteNotification(uikit::Application&, const foundation::Dictionary& userInfo,
                                      std::function<void(uikit::BackgroundFetchResult)> completion) override;

    // The device token as lowercase hexadecimal, once registered.
    const std::optional<std::string>& deviceToken() const { return deviceToken_; }
    const std::optional<std::string>& registrationError() const { return registrationError_; }

private:
    std::optional<std::string> deviceToken_;
    std::optional<std::string> registrationError_;
};

// Continued activities from search: a searchable item whose identifier is an in-app link
// (a URL) goes to the script side as that URL; a search query as "search:?q=<query>". Both are
// also recorded as the linking module's last URL.
class SearchActivitySubscriber : public AppDelegateSubscriber {
public:
    static constexpr std::string_view typeName = "SearchActivitySubscriber";
    static constexpr std::string_view searchableItemType = "com.apple.corespotlightitem";
    static constexpr std::string_view searchableItemIdentifierKey = "kCSSearchableItemActivityIdentifier";
    static constexpr std::string_view queryContinuationType = "com.apple.corespotlightquery";
    static constexpr std::string_view queryStringKey = "kCSSearchQueryString";

    std::string name() const override { return std::string(typeName); }
    bool handles(SubscriberEvent event) const override { return event == SubscriberEvent::continueUserActivity; }
    bool continueUserActivity(uikit::Application&, const uikit::UserActivity& activity,
                              uikit::RestorationHandler completion) override;
};

// Attaches the launch splash to the root view when the host sets it up, and takes it away when
// the script's content first appears (it starts watching when it is registered).
class SplashScreenSubscriber : public AppDelegateSubscriber {
public:
    static constexpr std::string_view typeName = "SplashScreenSubscriber";
    std::string name() const override { return std::string(typeName); }
    bool handles(SubscriberEvent event) const override {
        return event == SubscriberEvent::didRegister || event == SubscriberEvent::rootViewSetUp;
    }
    void subscriberDidRegister() override;
    void customizeRootView(const std::shared_ptr<RootViewController>& rootViewController) override;

    bool watching() const { return state_->watching; }

private:
    struct State {
        bool watching = false;
        bool contentAppeared = false;
        std::weak_ptr<RootViewController> rootView;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace scripthost

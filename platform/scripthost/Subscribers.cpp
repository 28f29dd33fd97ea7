/*
 * Implements the host's built-in subscribers. They record launch options, pass opened URLs to
 * GoogleSignIn, acknowledge background sessions at once, and record links for LinkingModule. They
 * also forward push tokens and notifications to the running script side, turn search activities
 * into links, and hide the splash when content appears. Events for the script go through
 * tellScript, which drops them when no script side runs.
 */
#include "scripthost/Subscribers.h"

#include "foundation/Console.h"
#include "scripthost/GoogleSignIn.h"
#include "scripthost/Modules.h"
#include "scripthost/ScriptSide.h"

namespace scripthost {
namespace {

void tellScript(const std::string& event, const std::string& source) {
    // When no script side is running, the event is dropped, not queued.
    if (auto script = ScriptSide::running()) script->receive(event, source);
}

// Percent-encodes every byte except ASCII letters, digits and "-._~". For example, "a b" becomes
// "a%20b": space is 0x20, with high nibble 2 and low nibble 0.
std::string percentEncoded(std::string_view text) {
    constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    for (char c : text) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '.' || c == '_' || c == '~';
        if (plain) {
            out += c;
        } else {
            // The cast keeps bytes of 0x80 and above non-negative before shifting, so byte 0xC3
            // gives "%C3".
            const auto byte = static_cast<unsigned char>(c);
            out += '%';
            out += digits[byte >> 4];
            out += digits[byte & 15];
        }
    }
    return out;
}

}  // namespace

bool HostInternalSubscriber::didFinishLaunchingWithOptions(uikit::Application&,
                                                           const std::optional<uikit::LaunchOptions>& options) {
    // Stores the latest launch options, replacing any earlier ones.
    launchOptions_ = options;
    return true;
}

bool GoogleSignInSubscriber::openURL(uikit::Application&, const foundation::URL& url, const uikit::OpenURLOptions&) {
    return GoogleSignIn::shared().handle(url);
}

void FileSystemSubscriber::handleEventsForBackgroundURLSession(uikit::Application&, const std::string& identifier,
                                                               std::function<void()> completion) {
    // The transfers of our file system finish in the foreground; their events are complete.
    completedSessions_.push_back(identifier);
    // Completion is called synchronously, before returning.
    if (completion) completion();
}

bool LinkingSubscriber::openURL(uikit::Application&, const foundation::URL& url, const uikit::OpenURLOptions&) {
    LinkingModule::recordURL(url);
    // Every opened URL is recorded. Answering no leaves the yes or no to the other openURL
    // subscribers.
    return false;
}

bool LinkingSubscriber::continueUserActivity(uikit::Application&, const uikit::UserActivity& activity,
                                             uikit::RestorationHandler completion) {
    // Both the browsing type and a present page URL are needed to count as handled.
    const bool browsing = activity.activityType() == uikit::UserActivityTypeBrowsingWeb && activity.webpageURL();
    if (browsing) LinkingModule::recordURL(*activity.webpageURL());
    // Completes with no restoring objects every time, including for activities it does not handle.
    if (completion) completion(std::nullopt);
    return browsing;
}

void NotificationsSubscriber::didRegisterForRemoteNotificationsWithDeviceToken(
    uikit::Application&, const std::vector<std::uint8_t>& deviceToken) {
    constexpr char digits[] = "0123456789abcdef";
    std::string hex;
    for (auto byte : deviceToken) {
        // Lower-case hex, two digits per byte, so {0x00, 0xab} becomes "00ab".
        hex += digits[byte >> 4];
        hex += digits[byte & 15];
    }
    deviceToken_ = hex;
    // A successful registration clears any earlier error.
    registrationError_.reset();
    tellScript("push-token " + hex, "notifications module");
}

void NotificationsSubscriber::didFailToRegisterForRemoteNotificationsWithError(uikit::Application&,
                                                                               const std::string& error) {
    registrationError_ = error;
    tellScript("push-token-error " + error, "notifications module");
}

void NotificationsSubscriber::didReceiveRemoteNotification(uikit::Application&, const foundation::Dictionary& userInfo,
                                                           std::function<void(uikit::BackgroundFetchResult)> completion) {
    // Checked before telling the script side. The result is newData only if a script side was
    // running to hear it.
    const bool delivered = ScriptSide::running() != nullptr;
    tellScript("notification " + foundation::describe(userInfo), "notifications module");
    if (completion)
        completion(delivered ? uikit::BackgroundFetchResult::newData : uikit::BackgroundFetchResult::noData);
}

bool SearchActivitySubscriber::continueUserActivity(uikit::Application&, const uikit::UserActivity& activity,
                                                    uikit::RestorationHandler completion) {
    auto text = [&](std::string_view key) -> const std::string* {
        auto it = activity.userInfo().find(std::string(key));
        // A missing key or a non-text value yields null.
        return it == activity.userInfo().end() ? nullptr : std::get_if<std::string>(&it->second);
    };
    std::optional<foundation::URL> link;
    if (activity.activityType() == searchableItemType) {
        if (const auto* identifier = text(searchableItemIdentifierKey)) link = foundation::URL::parse(*identifier);
    } else if (activity.activityType() == queryContinuationType) {
        // For the query "a b", the link is "search:?q=a%20b".
        if (const auto* query = text(queryStringKey)) link = foundation::URL::parse("search:?q=" + percentEncoded(*query));
    }
    // The router takes web pages only: these links reach the script side from here alone.
    if (link) {
        LinkingModule::recordURL(*link);
        tellScript("url " + link->absoluteString(), "user-activity module");
    }
    if (completion) completion(std::nullopt);
    // Answers yes only when a link was parsed and recorded.
    return link.has_value();
}

void SplashScreenSubscriber::subscriberDidRegister() {
    state_->watching = true;
    // The observer holds the state weakly, so it does nothing if the subscriber's state is gone
    // when content appears.
    ScriptSide::addContentAppearedObserver([state = std::weak_ptr<State>(state_)] {
        auto s = state.lock();
        if (!s) return;
        s->contentAppeared = true;
        // If no root view is set yet, only the flag is stored; customizeRootView reads it later.
        if (auto root = s->rootView.lock()) {
            root->setSplashVisible(false);
            foundation::printLine("host: splash screen hidden, the script's content appeared");
        }
    });
}

void SplashScreenSubscriber::customizeRootView(const std::shared_ptr<RootViewController>& rootViewController) {
    state_->rootView = rootViewController;
    // The splash is shown only when content has not appeared yet, so a root view set up late
    // starts without it.
    rootViewController->setSplashVisible(!state_->contentAppeared);
}

}  // namespace scripthost

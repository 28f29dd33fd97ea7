#pragma once
// The application object, its delegate and the application main routine.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/Dictionary.h"
#include "foundation/URL.h"
#include "uikit/UserActivity.h"
#include "uikit/Window.h"

namespace uikit {

// Launch options: UIApplicationLaunchOptions keys ("UIApplicationLaunchOptionsURLKey", ...) to values.
using LaunchOptions = foundation::Dictionary;
// The launch option that holds the URL the application was launched to open.
inline constexpr std::string_view LaunchOptionsURLKey = "UIApplicationLaunchOptionsURLKey";
// Open-URL options: UIApplicationOpenURLOptions keys ("UIApplicationOpenURLOptionsSourceApplicationKey", ...).
using OpenURLOptions = foundation::Dictionary;

enum class BackgroundFetchResult { newData, noData, failed };

class Application;

// What the application tells its delegate. Every operation has a default, so a delegate
// implements only what it cares about; the defaults answer no.
class ApplicationDelegate : public Responder {
public:
    virtual bool didFinishLaunchingWithOptions(Application& application,
                                               const std::optional<LaunchOptions>& launchOptions);
    virtual bool continueUserActivity(Application& application, const UserActivity& userActivity,
                                      RestorationHandler restorationHandler);
    virtual bool openURL(Application& application, const foundation::URL& url, const OpenURLOptions& options);

    // Events of background transfers of a session; the default completes them at once.
    virtual void handleEventsForBackgroundURLSession(Application& application, const std::string& identifier,
                                                     std::function<void()> completionHandler);
    // Remote notifications; the default of the last one completes with no data.
    virtual void didRegisterForRemoteNotificationsWithDeviceToken(Application& application,
                                                                  const std::vector<std::uint8_t>& deviceToken);
    virtual void didFailToRegisterForRemoteNotificationsWithError(Application& application, const std::string& error);
    virtual void didReceiveRemoteNotification(Application& application, const foundation::Dictionary& userInfo,
                                              std::function<void(BackgroundFetchResult)> completionHandler);

    // The window property; the default keeps no window.
    virtual std::shared_ptr<Window> window() const;
    virtual void setWindow(std::shared_ptr<Window> window);
};

class Application : public Responder {
public:
    Application();
    ~Application() override;

    // The application object that UIApplicationMain made, or null outside of it.
    static Application* shared();

    const std::shared_ptr<ApplicationDelegate>& delegate() const { return delegate_; }
    void setDelegate(std::shared_ptr<ApplicationDelegate> delegate) { delegate_ = std::move(delegate); }

private:
    std::shared_ptr<ApplicationDelegate> delegate_;
};

// Whether the caller runs on the main thread (the thread that entered UIApplicationMain, or
// the thread that loaded the program before that).
bool isMainThread();

// The application main routine: makes the application object (of the registered class
// `principalClassName`, or Application), one delegate of the registered class
// `delegateClassName`, finishes launching, then runs the main loop with the events of the
// command line and of standard input (see MainLoop.h). Launched by a URL (--launch-url), it
// hands the delegate launch options holding the URL under LaunchOptionsURLKey and, when the
// launch answers yes, opens the URL before the other events. Returns 0 when the events have run
// out; on bad command-line usage or an unknown class it writes the error on standard error
// and ends the process with status 2 or 1.
int UIApplicationMain(int argc, char** argv, std::optional<std::string> principalClassName,
                      std::optional<std::string> delegateClassName);

}  // namespace uikit

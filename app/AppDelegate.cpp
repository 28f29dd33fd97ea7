/*
 * On launch, a ScriptBundleDelegate and a HostFactory that holds it are made and kept on the
 * delegate, the factory is bound, a window the size of the main screen is set, and the script host
 * is started as "main" in that window with the launch options rewrapped for the host. The base
 * class's launch handling runs last, and its result is returned. Opened URLs and continued user
 * activities go to both the base class and the shared DeepLinkRouter; the window, delegate and
 * factory are plain shared_ptr fields behind their accessors.
 */
#include "app/AppDelegate.h"

#include "app/ScriptBundleDelegate.h"
#include "foundation/ClassRegistry.h"
#include "scripthost/DeepLinkRouter.h"
#include "scripthost/DependencyProvider.h"
#include "uikit/Screen.h"

namespace corvalo {

bool AppDelegate::didFinishLaunchingWithOptions(uikit::Application& application,
                                                const std::optional<uikit::LaunchOptions>& launchOptions) {
    // The factory is built around the delegate, so the delegate must exist first; the dependency
    // provider is attached to that same object afterwards.
    auto delegate = std::make_shared<ScriptBundleDelegate>();
    auto factory = std::make_shared<scripthost::HostFactory>(delegate);
    delegate->setDependencyProvider(std::make_shared<scripthost::DependencyProvider>());

    setScriptBundleDelegate(delegate);
    setScriptHostFactory(factory);

    // Binding happens after both fields are set and before the window and the start.
    bindHostFactory(factory);

    // The window is set before start because start reads it back through window().
    setWindow(std::make_shared<uikit::Window>(uikit::Screen::main().bounds()));

    // The host options stay empty (nullopt) when the system passed none; an empty but present map
    // gives an empty but present host map.
    std::optional<scripthost::HostLaunchOptions> hostOptions;
    if (launchOptions) {
        hostOptions.emplace();
        // Each key is wrapped in AnyHashable, because the host's map is keyed that way; values are
        // passed unchanged.
        for (const auto& [key, value] : *launchOptions) hostOptions->emplace(scripthost::AnyHashable{key}, value);
    }
    // Starting here, inside launch, means the host is running before the base class's launch
    // handling is called below.
    factory->start("main", window(), hostOptions);

    return scripthost::AppDelegateBase::didFinishLaunchingWithOptions(application, launchOptions);
}

bool AppDelegate::openURL(uikit::Application& application, const foundation::URL& url,
                          const uikit::OpenURLOptions& options) {
    // The base class is asked first; the router sees the URL only when the base class returns
    // false.
    if (scripthost::AppDelegateBase::openURL(application, url, options)) return true;
    return scripthost::DeepLinkRouter::shared().openURL(application, url, options);
}

bool AppDelegate::continueUserActivity(uikit::Application& application, const uikit::UserActivity& userActivity,
                                       uikit::RestorationHandler restorationHandler) {
    // Every call of the wrapper reaches the system's handler, whoever makes it.
    uikit::RestorationHandler wrapper = [restorationHandler](std::optional<uikit::RestoringObjects> objects) {
        if (restorationHandler) restorationHandler(std::move(objects));
    };
    // Both handlers are called every time, router first, and both receive the same wrapper, so the
    // system's handler may be called by either.
    const bool routed = scripthost::DeepLinkRouter::shared().continueUserActivity(application, userActivity, wrapper);
    const bool subscribed = scripthost::AppDelegateBase::continueUserActivity(application, userActivity, wrapper);
    // The combined results are computed only after both calls, so neither call is skipped; the
    // result is true if either one handled the activity.
    return routed || subscribed;
}

std::shared_ptr<uikit::Window> AppDelegate::window() const { return window_; }
void AppDelegate::setWindow(std::shared_ptr<uikit::Window> window) { window_ = std::move(window); }

// Returned as the base delegate type, although launch stores a ScriptBundleDelegate here.
std::shared_ptr<scripthost::HostFactoryDelegate> AppDelegate::scriptBundleDelegate() const {
    return scriptBundleDelegate_;
}
void AppDelegate::setScriptBundleDelegate(std::shared_ptr<scripthost::HostFactoryDelegate> delegate) {
    scriptBundleDelegate_ = std::move(delegate);
}

std::shared_ptr<scripthost::HostFactory> AppDelegate::scriptHostFactory() const { return scriptHostFactory_; }
void AppDelegate::setScriptHostFactory(std::shared_ptr<scripthost::HostFactory> factory) {
    scriptHostFactory_ = std::move(factory);
}

}  // namespace corvalo

// Registers the class under the name "Corvalo.AppDelegate" in the class registry.
FOUNDATION_REGISTER_CLASS(corvalo::AppDelegate, "Corvalo.AppDelegate")

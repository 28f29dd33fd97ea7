#pragma once
// The application delegate: starts the script host when launching has finished, and hands
// opened URLs and continued user activities to the host's subscribers and deep-link router.
// Every other application event is the host base class's.
#include <memory>

#include "scripthost/AppDelegateBase.h"
#include "scripthost/HostFactory.h"
#include "scripthost/HostFactoryDelegate.h"
#include "uikit/Application.h"
#include "uikit/Window.h"

namespace corvalo {

class AppDelegate : public scripthost::AppDelegateBase {
public:
    bool didFinishLaunchingWithOptions(uikit::Application& application,
                                       const std::optional<uikit::LaunchOptions>& launchOptions) override;
    bool continueUserActivity(uikit::Application& application, const uikit::UserActivity& userActivity,
                              uikit::RestorationHandler restorationHandler) override;
    bool openURL(uikit::Application& application, const foundation::URL& url,
                 const uikit::OpenURLOptions& options) override;

    std::shared_ptr<uikit::Window> window() const override;
    void setWindow(std::shared_ptr<uikit::Window> window) override;
    virtual std::shared_ptr<scripthost::HostFactoryDelegate> scriptBundleDelegate() const;
    virtual void setScriptBundleDelegate(std::shared_ptr<scripthost::HostFactoryDelegate> delegate);
    virtual std::shared_ptr<scripthost::HostFactory> scriptHostFactory() const;
    virtual void setScriptHostFactory(std::shared_ptr<scripthost::HostFactory> factory);

private:
    std::shared_ptr<uikit::Window> window_;
    std::shared_ptr<scripthost::HostFactoryDelegate> scriptBundleDelegate_;
    std::shared_ptr<scripthost::HostFactory> scriptHostFactory_;
};

}  // namespace corvalo

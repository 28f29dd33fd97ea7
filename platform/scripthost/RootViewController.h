#pragma once
// The controller of the root view in which the host shows the script's root component.
#include <string>

#include "uikit/Window.h"

namespace scripthost {

class RootViewController : public uikit::ViewController {
public:
    explicit RootViewController(std::string moduleName) : moduleName_(std::move(moduleName)) {}

    const std::string& moduleName() const { return moduleName_; }

    // The launch splash covering the root view until the script's content appears.
    bool splashVisible() const { return splashVisible_; }
    void setSplashVisible(bool visible) { splashVisible_ = visible; }

private:
    std::string moduleName_;
    bool splashVisible_ = false;
};

}  // namespace scripthost

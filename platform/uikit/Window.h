#pragma once
// Windows and the controllers of what they show. A window shows its root view controller's
// content once it is made key and visible.
#include <memory>

#include "foundation/ClassRegistry.h"
#include "uikit/Geometry.h"

namespace uikit {

// What receives and passes on events: the application, its delegate, views and controllers.
class Responder : public foundation::Object {};

class ViewController : public Responder {};

class Window : public Responder {
public:
    explicit Window(Rect frame);

    Rect frame() const { return frame_; }

    std::shared_ptr<ViewController> rootViewController() const { return rootViewController_; }
    void setRootViewController(std::shared_ptr<ViewController> controller);

    void makeKeyAndVisible();
    bool isKeyWindow() const { return key_; }
    bool isHidden() const { return hidden_; }

private:
    Rect frame_;
    std::shared_ptr<ViewController> rootViewController_;
    bool key_ = false;
    bool hidden_ = true;
};

}  // namespace uikit

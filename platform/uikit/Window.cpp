/*
 * Holds a window's frame, root controller and key and hidden flags. Construction traces the frame,
 * and making a window key also unhides it.
 */
#include "uikit/Window.h"

#include "foundation/Trace.h"

namespace uikit {

Window::Window(Rect frame) : frame_(frame) { foundation::trace("window.init " + describe(frame)); }

void Window::setRootViewController(std::shared_ptr<ViewController> controller) {
    rootViewController_ = std::move(controller);
}

void Window::makeKeyAndVisible() {
    key_ = true;
    hidden_ = false;
}

}  // namespace uikit

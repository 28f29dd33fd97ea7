// The application program's entry point.
#include "app/AppDelegate.h"
#include "foundation/ClassRegistry.h"
#include "uikit/Application.h"

int main(int argc, char** argv) {
    uikit::UIApplicationMain(argc, argv, std::nullopt, foundation::stringFromClass<corvalo::AppDelegate>());
    return 0;
}

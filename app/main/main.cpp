// The application program's entry point.
#include "app/AppDelegate.h"
#include "foundation/ClassRegistry.h"
#include "foundation/ProgramOutput.h"
#include "uikit/Application.h"

int main(int argc, char** argv) {
    const int status = uikit::UIApplicationMain(argc, argv, std::nullopt, foundation::stringFromClass<corvalo::AppDelegate>());
    // Every step was a line on standard output: the run succeeded only if they all arrived.
    return foundation::finishStandardOutput("Corvalo", status);
}

#include "uikit/Application.h"

#include <malloc.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <istream>
#include <streambuf>
#include <thread>

#include "foundation/AppGroup.h"
#include "foundation/ClassRegistry.h"
#include "foundation/Console.h"
#include "uikit/MainLoop.h"
#include "uikit/Screen.h"

namespace uikit {
namespace {

std::atomic<Application*> sharedApplication{nullptr};

// The thread that loads the program is the main thread until UIApplicationMain says otherwise.
std::thread::id& mainThread() {
    static std::thread::id id = std::this_thread::get_id();
    return id;
}
[[maybe_unused]] const std::thread::id& mainThreadAtLoad = mainThread();

// Standard input read in large blocks straight from its file descriptor (std::cin, kept in step
// with C's stdio, would fetch it one character at a time).
class StandardInputBuffer : public std::streambuf {
protected:
    int_type underflow() override {
        ssize_t count;
        do count = ::read(STDIN_FILENO, buffer_, sizeof buffer_);
        while (count < 0 && errno == EINTR);
        if (count <= 0) return traits_type::eof();
        setg(buffer_, buffer_, buffer_ + count);
        return traits_type::to_int_type(buffer_[0]);
    }

private:
    char buffer_[64 * 1024];
};

std::string programName(int argc, char** argv) {
    if (argc < 1 || argv == nullptr || argv[0] == nullptr) return "app";
    std::string name = argv[0];
    const auto slash = name.rfind('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

}  // namespace

bool ApplicationDelegate::didFinishLaunchingWithOptions(Application&, const std::optional<LaunchOptions>&) {
    return false;
}

bool ApplicationDelegate::continueUserActivity(Application&, const UserActivity&, RestorationHandler) { return false; }

bool ApplicationDelegate::openURL(Application&, const foundation::URL&, const OpenURLOptions&) { return false; }

void ApplicationDelegate::handleEventsForBackgroundURLSession(Application&, const std::string&,
                                                              std::function<void()> completionHandler) {
    if (completionHandler) completionHandler();
}

void ApplicationDelegate::didRegisterForRemoteNotificationsWithDeviceToken(Application&,
                                                                           const std::vector<std::uint8_t>&) {}

void ApplicationDelegate::didFailToRegisterForRemoteNotificationsWithError(Application&, const std::string&) {}

void ApplicationDelegate::didReceiveRemoteNotification(Application&, const foundation::Dictionary&,
                                                       std::function<void(BackgroundFetchResult)> completionHandler) {
    if (completionHandler) completionHandler(BackgroundFetchResult::noData);
}

std::shared_ptr<Window> ApplicationDelegate::window() const { return nullptr; }

void ApplicationDelegate::setWindow(std::shared_ptr<Window>) {}

Application::Application() {
    Application* expected = nullptr;
    sharedApplication.compare_exchange_strong(expected, this);
}

Application::~Application() {
    Application* expected = this;
    sharedApplication.compare_exchange_strong(expected, nullptr);
}

Application* Application::shared() { return sharedApplication.load(); }

bool isMainThread() { return std::this_thread::get_id() == mainThread(); }

int UIApplicationMain(int argc, char** argv, std::optional<std::string> principalClassName,
                      std::optional<std::string> delegateClassName) {
    mainThread() = std::this_thread::get_id();
    // Frameworks that wait for the program's classes get them now at the latest.
    foundation::runLoadHooks();

    const std::string program = programName(argc, argv);
    std::vector<std::string> arguments;
    for (int i = 1; i < argc && argv != nullptr; ++i) arguments.emplace_back(argv[i] != nullptr ? argv[i] : "");
    std::string error;
    auto launch = parseLaunchArguments(arguments, error);
    if (!launch) {
        foundation::printError(program + ": " + error);
        foundation::printError(usage(program));
        std::exit(2);
    }
    if (launch->help) {
        foundation::printLine(usage(program));
        return 0;
    }
    Screen::main().setSize(launch->screen);
    std::optional<foundation::AppGroupContainersOverride> containers;
    if (launch->containers) containers.emplace(*launch->containers);

    auto& registry = foundation::ClassRegistry::runtime();
    std::shared_ptr<Application> application;
    if (principalClassName) {
        application = registry.create<Application>(*principalClassName);
        if (!application) {
            foundation::printError(program + ": no application class named " + *principalClassName);
            std::exit(1);
        }
    } else {
        application = std::make_shared<Application>();
    }
    if (delegateClassName) {
        auto delegate = registry.create<ApplicationDelegate>(*delegateClassName);
        if (!delegate) {
            foundation::printError(program + ": no application delegate class named " + *delegateClassName);
            std::exit(1);
        }
        application->setDelegate(std::move(delegate));
    }
    // An application without a delegate still runs; nobody hears its events.
    auto delegate = application->delegate() ? application->delegate() : std::make_shared<ApplicationDelegate>();

    // The loop's events make and free texts as long as their URLs (up to 64 KiB a line): the
    // heap keeps what they free rather than giving it back to the system and faulting it in
    // again for the next event.
    mallopt(M_TRIM_THRESHOLD, 16 * 1024 * 1024);

    // A launch by a URL carries it in the launch options, and the URL is then opened, as when
    // the system starts the application to open a URL.
    std::optional<LaunchOptions> launchOptions;
    if (launch->launchURL) launchOptions = LaunchOptions{{std::string(LaunchOptionsURLKey), *launch->launchURL}};
    const std::string launching = launchOptions ? "launch " + foundation::describe(*launchOptions) : "launch";
    foundation::printLine("app: " + launching);
    const bool launched = delegate->didFinishLaunchingWithOptions(*application, launchOptions);
    foundation::printLine("app: " + launching + " -> " + (launched ? "yes" : "no"));

    std::vector<Event> events;
    if (launch->launchURL && launched) events.push_back(OpenURLEvent{*launch->launchURL});
    events.insert(events.end(), launch->events.begin(), launch->events.end());
    StandardInputBuffer standardInput;
    std::istream input(&standardInput);
    runMainLoop(*application, *delegate, events, isatty(STDIN_FILENO) ? nullptr : &input);
    return 0;
}

}  // namespace uikit

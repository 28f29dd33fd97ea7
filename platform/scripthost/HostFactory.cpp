/*
 * Starts the host: it records the start arguments, rebuilds the module registry, and prints what
 * it found. It then asks the weakly held delegate for the bundle URL, reads the bundle to learn
 * its size, and on success makes and registers a new ScriptSide. Finally it attaches a new root
 * view to the window, lets the subscribers customise it, and shows the window. A failure to load
 * is printed but does not stop the window from being set up.
 */
#include "scripthost/HostFactory.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "foundation/Bundle.h"
#include "foundation/Console.h"
#include "foundation/Trace.h"
#include "scripthost/Modules.h"

namespace scripthost {
namespace {

// Reads the whole file; its size, or nothing with `error` set.
std::optional<std::uintmax_t> readBundle(const std::string& path, std::string& error) {
    // fopen takes the C string, which would end at the NUL and open a different, shorter path.
    if (path.find('\0') != std::string::npos) {
        error = "the path holds a NUL";
        return std::nullopt;
    }
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        // errno is read right after the failing call, before anything else can change it.
        error = std::strerror(errno);
        return std::nullopt;
    }
    std::uintmax_t size = 0;
    char buffer[64 * 1024];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) size += n;
    const bool failed = std::ferror(file) != 0;
    if (failed) error = std::strerror(errno);
    std::fclose(file);
    if (failed) return std::nullopt;
    return size;
}

std::string joined(const std::vector<std::string>& items) {
    std::string out;
    // For ["a", "b"] the result is "a, b"; an empty list gives "none".
    for (const auto& item : items) out += (out.empty() ? "" : ", ") + item;
    return out.empty() ? "none" : out;
}

}  // namespace

HostFactory::HostFactory(const std::shared_ptr<HostFactoryDelegate>& delegate) : delegate_(delegate) {
    foundation::trace("factory.init");
}

void HostFactory::start(const std::string& moduleName, const std::shared_ptr<uikit::Window>& window,
                        const std::optional<HostLaunchOptions>& launchOptions) {
    foundation::trace("factory.start " + moduleName);
    // This is recorded before anything can fail, so started() reflects a start that later failed
    // to load.
    started_ = Start{moduleName, window, launchOptions};

    // Every start replaces the earlier registry.
    moduleRegistry_ = std::make_unique<ModuleRegistry>(
        findModuleProvider(foundation::ClassRegistry::runtime(), foundation::Bundle::main().name()));
    foundation::printLine("host: " + std::to_string(moduleRegistry_->modules().size()) + " modules, " +
                          std::to_string(SubscriberRegistry::shared()->subscribers().size()) +
                          " app-delegate subscribers, app groups: " + joined(moduleRegistry_->context().appGroups()));
    if (auto* files = moduleRegistry_->module<FileSystemModule>()) {
        for (const auto& [group, path] : files->appGroupContainers())
            foundation::printLine("host: file system offers " + group + " at " + path);
    }

    // The previous script side is dropped first, so it stays null when this load fails.
    scriptSide_.reset();
    auto delegate = delegate_.lock();
    // If the delegate is gone, this counts as having no URL. The delegate receives a fresh Bridge
    // that carries no bundle URL.
    auto url = delegate ? delegate->sourceURL(Bridge()) : std::nullopt;
    if (!url) {
        foundation::printError("host: No bundle URL present. Make sure main.jsbundle lies beside the program.");
    } else if (!url->isFileURL()) {
        foundation::printError("host: cannot load the bundle from " + url->absoluteString() +
                               ": only file URLs are loaded");
    } else {
        std::string error;
        const std::string path = url->path();
        if (auto size = readBundle(path, error)) {
            // The bridge and the running script side are replaced only on a successful read.
            bridge_ = Bridge(*url);
            scriptSide_ = std::make_shared<ScriptSide>(moduleName, *url, *size);
            ScriptSide::setRunning(scriptSide_);
            foundation::printLine("host: running \"" + moduleName + "\" from " + path + " (" + std::to_string(*size) +
                                  " bytes)");
            if (launchOptions && !launchOptions->empty()) {
                foundation::Dictionary props;
                // Keys are flattened to their base strings, only for printing.
                for (const auto& [key, value] : *launchOptions) props.emplace(key.base, value);
                foundation::printLine("host: launch options " + foundation::describe(props));
            }
        } else {
            foundation::printError("host: cannot read the bundle " + path + ": " + error);
        }
    }

    // The window is checked after loading, so a bundle can run with no window; then no root view
    // is set up and contentAppeared() is not called.
    if (!window) {
        foundation::printError("host: no window to show \"" + moduleName + "\" in");
        return;
    }
    auto root = std::make_shared<RootViewController>(moduleName);
    window->setRootViewController(root);
    // Subscribers see the root after it is attached to the window and before the window is shown.
    SubscriberRegistry::shared()->customizeRootView(root);
    window->makeKeyAndVisible();
    // Called only after the window is visible, and only when a bundle was loaded.
    if (scriptSide_) scriptSide_->contentAppeared();
}

}  // namespace scripthost

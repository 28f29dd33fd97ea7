/*
 * Forwards linking events to the running script side as "url …" messages and answers whether one
 * was there to take them. Every call prints a "router: … -> yes/no" line. A file-level mutex
 * guards the override pointer that shared() reads and Override sets and clears.
 */
#include "scripthost/DeepLinkRouter.h"

#include <mutex>

#include "foundation/Console.h"
#include "scripthost/ScriptSide.h"

namespace scripthost {
namespace {

std::mutex routerMutex;
std::shared_ptr<DeepLinkRouter> overridden;

void note(const std::string& event, bool answer) {
    foundation::printLine("router: " + event + " -> " + (answer ? "yes" : "no"));
}

}  // namespace

bool DeepLinkRouter::openURL(uikit::Application&, const foundation::URL& url, const uikit::OpenURLOptions&) {
    auto script = ScriptSide::running();
    if (script) script->receive("url " + url.absoluteString(), "deep-link router");
    note("open-url " + url.absoluteString(), script != nullptr);
    // The answer is only whether a script side was running, not whether it accepted the URL.
    return script != nullptr;
}

bool DeepLinkRouter::continueUserActivity(uikit::Application&, const uikit::UserActivity& activity,
                                          uikit::RestorationHandler) {
    auto script = ScriptSide::running();
    // All three conditions must hold: a running script side, a web-browsing activity, and a web
    // page URL.
    const bool forwarded =
        script && activity.activityType() == uikit::UserActivityTypeBrowsingWeb && activity.webpageURL();
    if (forwarded) script->receive("url " + activity.webpageURL()->absoluteString(), "deep-link router");
    note("continue-activity " + activity.describe(), forwarded);
    return forwarded;
}

DeepLinkRouter& DeepLinkRouter::shared() {
    static DeepLinkRouter router;
    std::lock_guard lock(routerMutex);
    // The built-in router is a function-local static; the lock keeps this read apart from
    // Override's constructor and destructor.
    return overridden ? *overridden : router;
}

DeepLinkRouter::Override::Override(std::shared_ptr<DeepLinkRouter> router) {
    std::lock_guard lock(routerMutex);
    overridden = std::move(router);
}

DeepLinkRouter::Override::~Override() {
    std::lock_guard lock(routerMutex);
    // Clearing on destruction returns shared() to the built-in router; a second live Override
    // would be cleared by the first one's destruction.
    overridden.reset();
}

}  // namespace scripthost

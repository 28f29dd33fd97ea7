/*
 * Holds subscribers and host-delegate handlers under one mutex. It offers each application event,
 * in registration order, to the subscribers that say they handle it. Synchronous events either OR
 * the answers together or ignore them. Asynchronous events use Completions, a shared counter that
 * runs a combining finish once every subscriber's completion has arrived. shared() answers the
 * process registry, or a test override while one is alive.
 */
#include "scripthost/SubscriberRegistry.h"

#include <atomic>

#include "foundation/Console.h"

namespace scripthost {
namespace {

// sharedMutex guards only the override pointer. Each registry's own lists use its mutex_.
std::mutex sharedMutex;
std::shared_ptr<SubscriberRegistry> overridden;

void note(const AppDelegateSubscriber& subscriber, const std::string& event) {
    foundation::printLine("subscriber " + subscriber.name() + ": " + event);
}

void note(const AppDelegateSubscriber& subscriber, const std::string& event, bool answer) {
    // Prints, for example, "subscriber <name>: open-url x -> yes".
    note(subscriber, event + " -> " + (answer ? "yes" : "no"));
}

// Counts the completions of one fan-out; `finish` runs when the last has come. A completion
// that is called again counts once.
template <class Result>
class Completions {
public:
    // Callers create this only with a non-zero count and hand out exactly count completions, so
    // remaining_ reaches zero on the last one.
    Completions(std::size_t count, std::function<void(std::vector<Result>)> finish)
        : remaining_(count), finish_(std::move(finish)) {}

    // The completion of one subscriber; it keeps the collection alive.
    std::function<void(Result)> completion(std::shared_ptr<Completions> self) {
        // Each completion has its own flag, so repeated calls are told apart per subscriber, not
        // across subscribers.
        auto called = std::make_shared<std::atomic<bool>>(false);
        return [self, called](Result result) {
            // exchange returns the previous value. A second call sees true and returns before
            // adding a result or decrementing.
            if (called->exchange(true)) return;
            std::function<void(std::vector<Result>)> finish;
            std::vector<Result> results;
            {
                std::lock_guard lock(self->mutex_);
                self->results_.push_back(std::move(result));
                // With count 3, the first two completions only store results, leaving remaining_
                // at 2 and then 1. The third brings it to 0 and goes on to finish.
                if (--self->remaining_ != 0) return;
                // finish and results are moved out under the lock and run after it is released.
                // The lambda's copy of self keeps the object alive until then.
                finish = std::move(self->finish_);
                results = std::move(self->results_);
            }
            // finish runs on the thread that delivered the last completion.
            finish(std::move(results));
        };
    }

private:
    std::mutex mutex_;
    std::size_t remaining_;
    std::vector<Result> results_;
    std::function<void(std::vector<Result>)> finish_;
};

}  // namespace

std::shared_ptr<SubscriberRegistry> SubscriberRegistry::shared() {
    // The process registry is created once, on first call. The override is checked on every call.
    static const auto process = std::make_shared<SubscriberRegistry>();
    std::lock_guard lock(sharedMutex);
    return overridden ? overridden : process;
}

SubscriberRegistry::Override::Override(std::shared_ptr<SubscriberRegistry> registry) {
    std::lock_guard lock(sharedMutex);
    // A new override replaces any earlier one. The destructor resets to none, not to the previous
    // override.
    overridden = std::move(registry);
}

SubscriberRegistry::Override::~Override() {
    std::lock_guard lock(sharedMutex);
    overridden.reset();
}

foundation::SerialQueue& SubscriberRegistry::completionQueue() {
    // A single named serial queue is shared by all continueUserActivity calls in the process.
    static foundation::SerialQueue queue("scripthost.subscribers.user-activity");
    return queue;
}

void SubscriberRegistry::add(std::shared_ptr<AppDelegateSubscriber> subscriber) {
    // Null subscribers are ignored and are never stored.
    if (!subscriber) return;
    {
        std::lock_guard lock(mutex_);
        subscribers_.push_back(subscriber);
    }
    // The registration callback runs after the lock is released, so the subscriber may call back
    // into this registry.
    if (subscriber->handles(SubscriberEvent::didRegister)) subscriber->subscriberDidRegister();
}

std::vector<std::shared_ptr<AppDelegateSubscriber>> SubscriberRegistry::subscribers() const {
    std::lock_guard lock(mutex_);
    // Returns a copy, so fan-outs iterate without holding the lock. A subscriber added during a
    // fan-out is not offered that event.
    return subscribers_;
}

void SubscriberRegistry::addHostDelegateHandler(HostDelegateHandler handler) {
    std::lock_guard lock(mutex_);
    hostDelegateHandlers_.push_back(std::move(handler));
}

std::vector<HostDelegateHandler> SubscriberRegistry::hostDelegateHandlers() const {
    std::lock_guard lock(mutex_);
    return hostDelegateHandlers_;
}

std::vector<std::shared_ptr<AppDelegateSubscriber>> SubscriberRegistry::handling(SubscriberEvent event) const {
    std::vector<std::shared_ptr<AppDelegateSubscriber>> out;
    // handles() is asked on a snapshot, each time an event is fanned out.
    for (auto& subscriber : subscribers())
        if (subscriber->handles(event)) out.push_back(subscriber);
    return out;
}

bool SubscriberRegistry::didFinishLaunchingWithOptions(uikit::Application& application,
                                                       const std::optional<uikit::LaunchOptions>& launchOptions) {
    for (auto& subscriber : handling(SubscriberEvent::launch)) {
        subscriber->didFinishLaunchingWithOptions(application, launchOptions);
        note(*subscriber, "launch");
    }
    // Always answers yes, whatever the subscribers do.
    return true;
}

bool SubscriberRegistry::openURL(uikit::Application& application, const foundation::URL& url,
                                 const uikit::OpenURLOptions& options) {
    bool handled = false;
    for (auto& subscriber : handling(SubscriberEvent::openURL)) {
        const bool answer = subscriber->openURL(application, url, options);
        note(*subscriber, "open-url " + url.absoluteString(), answer);
        // The call comes before the OR, so later subscribers are still called after a yes. For
        // example, no, yes, no gives yes.
        handled = handled || answer;
    }
    return handled;
}

bool SubscriberRegistry::continueUserActivity(uikit::Application& application, const uikit::UserActivity& activity,
                                              uikit::RestorationHandler handler) {
    const auto subscribers = handling(SubscriberEvent::continueUserActivity);
    // With no subscribers, the handler is dropped uncalled.
    if (subscribers.empty()) return false;
    using Objects = std::optional<uikit::RestoringObjects>;
    // finish concatenates the non-empty object lists in the order their completions were
    // collected. Empty optionals add nothing.
    auto completions = std::make_shared<Completions<Objects>>(
        subscribers.size(), [handler = std::move(handler)](std::vector<Objects> results) {
            uikit::RestoringObjects all;
            for (auto& objects : results)
                if (objects) all.insert(all.end(), objects->begin(), objects->end());
            if (handler) handler(std::move(all));
        });
    bool handled = false;
    for (auto& subscriber : subscribers) {
        // Each subscriber gets its own completion, and all of them count down the same
        // Completions.
        auto collect = completions->completion(completions);
        // Completions may come from any thread; they are taken one at a time on the queue.
        uikit::RestorationHandler completion = [collect](Objects objects) {
            // collect is always run on completionQueue, so the combining finish and handler also
            // run on that queue.
            completionQueue().async([collect, objects = std::move(objects)]() mutable { collect(std::move(objects)); });
        };
        const bool answer = subscriber->continueUserActivity(application, activity, std::move(completion));
        note(*subscriber, "continue-activity " + activity.describe(), answer);
        handled = handled || answer;
    }
    // The answer is returned before completions may have arrived; the handler can come later.
    return handled;
}

void SubscriberRegistry::handleEventsForBackgroundURLSession(uikit::Application& application,
                                                             const std::string& identifier,
                                                             std::function<void()> completion) {
    const auto subscribers = handling(SubscriberEvent::backgroundURLSession);
    if (subscribers.empty()) {
        // With no subscribers, completion is called synchronously, before returning.
        if (completion) completion();
        return;
    }
    auto completions = std::make_shared<Completions<bool>>(
        subscribers.size(), [completion = std::move(completion)](std::vector<bool>) {
            if (completion) completion();
        });
    for (auto& subscriber : subscribers) {
        auto collect = completions->completion(completions);
        // The subscriber's callback carries no value, so each completion reports true.
        subscriber->handleEventsForBackgroundURLSession(application, identifier, [collect] { collect(true); });
        note(*subscriber, "background-session " + identifier);
    }
}

void SubscriberRegistry::didRegisterForRemoteNotificationsWithDeviceToken(uikit::Application& application,
                                                                          const std::vector<std::uint8_t>& deviceToken) {
    for (auto& subscriber : handling(SubscriberEvent::remoteNotifications)) {
        subscriber->didRegisterForRemoteNotificationsWithDeviceToken(application, deviceToken);
        note(*subscriber, "device-token");
    }
}

void SubscriberRegistry::didFailToRegisterForRemoteNotificationsWithError(uikit::Application& application,
                                                                          const std::string& error) {
    for (auto& subscriber : handling(SubscriberEvent::remoteNotifications)) {
        subscriber->didFailToRegisterForRemoteNotificationsWithError(application, error);
        note(*subscriber, "device-token-failure " + error);
    }
}

void SubscriberRegistry::didReceiveRemoteNotification(uikit::Application& application,
                                                      const foundation::Dictionary& userInfo,
                                                      std::function<void(uikit::BackgroundFetchResult)> completion) {
    using uikit::BackgroundFetchResult;
    const auto subscribers = handling(SubscriberEvent::remoteNotifications);
    if (subscribers.empty()) {
        // With no subscribers, the answer is noData, given at once.
        if (completion) completion(BackgroundFetchResult::noData);
        return;
    }
    auto completions = std::make_shared<Completions<BackgroundFetchResult>>(
        subscribers.size(), [completion = std::move(completion)](std::vector<BackgroundFetchResult> results) {
            // newData wins over everything, and failed wins only over noData. {failed, noData}
            // gives failed, and {failed, newData} gives newData.
            auto combined = BackgroundFetchResult::noData;
            for (auto result : results) {
                if (result == BackgroundFetchResult::newData) combined = result;
                else if (result == BackgroundFetchResult::failed && combined == BackgroundFetchResult::noData)
                    combined = result;
            }
            if (completion) completion(combined);
        });
    for (auto& subscriber : subscribers) {
        // Unlike activities, these completions are collected directly on whichever thread the
        // subscriber calls them from.
        subscriber->didReceiveRemoteNotification(application, userInfo, completions->completion(completions));
        note(*subscriber, "remote-notification " + foundation::describe(userInfo));
    }
}

void SubscriberRegistry::customizeRootView(const std::shared_ptr<RootViewController>& rootViewController) {
    for (auto& subscriber : handling(SubscriberEvent::rootViewSetUp)) {
        subscriber->customizeRootView(rootViewController);
        // The log line comes after each subscriber has customised the root view.
        note(*subscriber, "root-view " + rootViewController->moduleName());
    }
}

}  // namespace scripthost

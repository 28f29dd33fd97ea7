/*
 * Tests how SubscriberRegistry fans app-delegate events out to the subscribers it holds. Each
 * event goes, in registration order, only to subscribers whose event set includes it, and the
 * registry combines their answers. RecordingSubscriber appends "name event detail" lines to a
 * shared log and answers with its answer flag. Activity restoration gathers restoring objects from
 * each handling subscriber and calls the caller's handler once, on the registry's completion
 * queue, after all of them complete. HandlerCalls records those calls, and settled() waits for the
 * queue to go idle. Background-session and notification completions likewise wait for every
 * handler.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <thread>

#include "Recording.h"
#include "foundation/Console.h"
#include "scripthost/SubscriberRegistry.h"

using namespace scripthost;
using scripthost_test::RecordingSubscriber;

namespace {

// The parse result is dereferenced unchecked, so this is only for valid texts.
foundation::URL url(const char* text) { return *foundation::URL::parse(text); }

struct Restorer : uikit::UserActivityRestoring {
    explicit Restorer(std::string name) : name(std::move(name)) {}
    void restoreUserActivityState(const uikit::UserActivity&) override {}
    std::string name;
};

std::vector<std::string> names(const uikit::RestoringObjects& objects) {
    std::vector<std::string> out;
    // The cast holds because every restoring object made in these tests is a Restorer.
    for (const auto& object : objects) out.push_back(static_cast<Restorer&>(*object).name);
    return out;
}

class FanOut : public ::testing::Test {
protected:
    // Returns the subscriber so a test can install a complete hook on it after registering it.
    std::shared_ptr<RecordingSubscriber> add(std::string name, std::set<SubscriberEvent> events, bool answer = false) {
        auto subscriber = std::make_shared<RecordingSubscriber>(std::move(name), std::move(events), log);
        subscriber->answer = answer;
        registry.add(subscriber);
        return subscriber;
    }
    foundation::ConsoleCapture console;
    uikit::Application application;
    SubscriberRegistry registry;
    std::vector<std::string> log;
};

// The handler's calls, collected on the fan-out's queue.
struct HandlerCalls {
    std::mutex mutex;
    std::vector<std::vector<std::string>> calls;
    uikit::RestorationHandler handler() {
        // The handler captures this, so the HandlerCalls object must outlive every call posted to
        // the queue.
        return [this](std::optional<uikit::RestoringObjects> objects) {
            std::lock_guard lock(mutex);
            // A call without objects is recorded as "<nothing>" so it stays visible in the
            // comparison.
            calls.push_back(objects ? names(*objects) : std::vector<std::string>{"<nothing>"});
        };
    }
    std::vector<std::vector<std::string>> settled() {
        // Waits for the queue first, so calls posted by completions on any thread are recorded
        // before reading.
        SubscriberRegistry::completionQueue().waitUntilIdle();
        std::lock_guard lock(mutex);
        return calls;
    }
};

}  // namespace

TEST_F(FanOut, LaunchCallsEveryHandlerInOrderIgnoresAnswersAndSaysYes) {
    add("A", {SubscriberEvent::launch});
    add("B", {SubscriberEvent::openURL});
    add("C", {SubscriberEvent::launch}, true);
    // The result is true whatever the subscribers answer, and also for an empty registry.
    // Subscribers that do not handle launch, like B, are not called.
    EXPECT_TRUE(registry.didFinishLaunchingWithOptions(application, std::nullopt));
    const uikit::LaunchOptions options{{"UIApplicationLaunchOptionsURLKey", url("corvalo://home")}};
    EXPECT_TRUE(registry.didFinishLaunchingWithOptions(application, options));
    // Launch without options is logged as "none".
    EXPECT_EQ(log, (std::vector<std::string>{"A launch none", "C launch none",
                                             "A launch {UIApplicationLaunchOptionsURLKey = <corvalo://home>}",
                                             "C launch {UIApplicationLaunchOptionsURLKey = <corvalo://home>}"}));

    SubscriberRegistry empty;
    EXPECT_TRUE(empty.didFinishLaunchingWithOptions(application, std::nullopt));
}

TEST(FanOutOpenURL, CallsEveryHandlerAlsoAfterAYesAndSaysYesWhenAnyDid) {
    foundation::ConsoleCapture console;
    uikit::Application application;
    using E = SubscriberEvent;
    struct Case {
        const char* name;
        // Subscribers are named by their index, so the expected calls list which indexes handle
        // openURL.
        std::vector<std::pair<std::set<E>, bool>> subscribers;  // events handled, answer
        std::vector<std::string> calls;
        bool answer;
    };
    const Case cases[] = {
        {"yes in the middle", {{{E::openURL}, false}, {{E::openURL}, true}, {{E::openURL}, false}}, {"0", "1", "2"}, true},
        {"yes first", {{{E::openURL}, true}, {{E::openURL}, true}}, {"0", "1"}, true},
        {"all no", {{{E::openURL}, false}, {{E::openURL}, false}}, {"0", "1"}, false},
        {"only non-handlers", {{{E::launch}, true}, {{E::continueUserActivity}, true}}, {}, false},
        {"a non-handler's yes does not count", {{{E::launch}, true}, {{E::openURL}, false}}, {"1"}, false},
        {"nobody", {}, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SubscriberRegistry registry;
        std::vector<std::string> log;
        for (std::size_t i = 0; i < c.subscribers.size(); ++i) {
            auto s = std::make_shared<RecordingSubscriber>(std::to_string(i), c.subscribers[i].first, log);
            s->answer = c.subscribers[i].second;
            registry.add(s);
        }
        for (const char* text : {"corvalo://home", "https://corvalo.app/pets/1"}) {
            log.clear();
            // Each registry is checked with two URLs, with the log cleared between them. The
            // answer is true exactly when some openURL handler said yes.
            EXPECT_EQ(registry.openURL(application, url(text), {}), c.answer);
            std::vector<std::string> expected;
            for (const auto& who : c.calls) expected.push_back(who + " url " + text);
            EXPECT_EQ(log, expected);
        }
    }
}

TEST_F(FanOut, ActivityHandlerGetsEveryRestoringObjectOnceInCompletionOrder) {
    // A completes later from another thread, B at once, C later from the test's thread.
    std::vector<uikit::RestorationHandler> pending(2);
    auto a = add("A", {SubscriberEvent::continueUserActivity});
    a->complete = [&](uikit::RestorationHandler done) { pending[0] = std::move(done); };
    auto b = add("B", {SubscriberEvent::continueUserActivity}, true);
    b->complete = [](uikit::RestorationHandler done) {
        done(uikit::RestoringObjects{std::make_shared<Restorer>("b1"), std::make_shared<Restorer>("b2")});
    };
    add("not-handling", {SubscriberEvent::openURL}, true);
    auto c = add("C", {SubscriberEvent::continueUserActivity});
    c->complete = [&](uikit::RestorationHandler done) { pending[1] = std::move(done); };

    HandlerCalls handler;
    // B's yes makes the result true. The subscriber that does not handle activities is skipped in
    // the log.
    EXPECT_TRUE(registry.continueUserActivity(application, uikit::UserActivity("handoff"), handler.handler()));
    EXPECT_EQ(log, (std::vector<std::string>{"A activity handoff", "B activity handoff", "C activity handoff"}));
    EXPECT_TRUE(handler.settled().empty()) << "A and C have not completed yet";

    pending[1](uikit::RestoringObjects{std::make_shared<Restorer>("c1")});
    pending[1](uikit::RestoringObjects{std::make_shared<Restorer>("c-again")});  // a second call counts for nothing
    EXPECT_TRUE(handler.settled().empty());
    // A completes last, from another thread, with no objects. The handler then gets B's and C's
    // objects in completion order.
    std::thread([&] { pending[0](std::nullopt); }).join();

    EXPECT_EQ(handler.settled(), (std::vector<std::vector<std::string>>{{"b1", "b2", "c1"}}));
}

TEST_F(FanOut, ActivityAnswersAndTheHandlerWhenNobodyHandlesActivities) {
    add("A", {SubscriberEvent::openURL}, true);
    HandlerCalls none;
    EXPECT_FALSE(registry.continueUserActivity(application, uikit::UserActivity("handoff"), none.handler()));
    // With no handler of activities, the answer is false and the handler is never called.
    EXPECT_TRUE(none.settled().empty()) << "never called when no subscriber handles activities";

    add("B", {SubscriberEvent::continueUserActivity}, false);
    add("C", {SubscriberEvent::continueUserActivity}, false);
    HandlerCalls allNo;
    EXPECT_FALSE(registry.continueUserActivity(application, uikit::UserActivity("handoff"), allNo.handler()));
    // When every handler answers no, the answer is false and the handler is still called once,
    // with an empty list.
    EXPECT_EQ(allNo.settled(), (std::vector<std::vector<std::string>>{{}})) << "an empty list, once";

    add("D", {SubscriberEvent::continueUserActivity}, true);
    add("E", {SubscriberEvent::continueUserActivity}, false);
    log.clear();
    HandlerCalls oneYes;
    EXPECT_TRUE(registry.continueUserActivity(application, uikit::UserActivity("handoff"), oneYes.handler()));
    // The registry keeps its earlier subscribers, so B and C are called again, in order, before D
    // and E.
    EXPECT_EQ(log, (std::vector<std::string>{"B activity handoff", "C activity handoff", "D activity handoff",
                                             "E activity handoff"}));
    EXPECT_EQ(oneYes.settled().size(), 1u);
}

TEST_F(FanOut, ActivityCompletionsFromManyThreadsCallTheHandlerOnce) {
    std::vector<uikit::RestorationHandler> pending;
    for (int i = 0; i < 16; ++i) {
        auto s = add("S" + std::to_string(i), {SubscriberEvent::continueUserActivity});
        // The completions are stored in call order, which is registration order, so thread i
        // completes subscriber i.
        s->complete = [&](uikit::RestorationHandler done) { pending.push_back(std::move(done)); };
    }
    HandlerCalls handler;
    registry.continueUserActivity(application, uikit::UserActivity("handoff"), handler.handler());
    std::vector<std::thread> threads;
    for (int i = 0; i < 16; ++i)
        threads.emplace_back([&, i] {
            pending[i](uikit::RestoringObjects{std::make_shared<Restorer>(std::to_string(i))});
            // Each thread also calls a second time with nothing. Only one handler call results,
            // and it holds all 16 objects, so these second calls are ignored.
            pending[i](std::nullopt);
        });
    for (auto& t : threads) t.join();
    auto calls = handler.settled();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].size(), 16u);
}

TEST_F(FanOut, DidRegisterComesRightAfterEachOwnRegistration) {
    add("A", {SubscriberEvent::didRegister});
    add("B", {SubscriberEvent::openURL});
    log.push_back("between");
    add("C", {SubscriberEvent::didRegister, SubscriberEvent::launch});
    // Each didRegister line comes before the next add returns. B never gets one but is still
    // registered.
    EXPECT_EQ(log, (std::vector<std::string>{"A did-register", "between", "C did-register"}));
    EXPECT_EQ(registry.subscribers().size(), 3u);
}

TEST_F(FanOut, CompletionsOfOtherEventsComeOnceAllHaveCompleted) {
    struct Later : AppDelegateSubscriber {
        std::string name() const override { return "Later"; }
        bool handles(SubscriberEvent e) const override {
            return e == SubscriberEvent::backgroundURLSession || e == SubscriberEvent::remoteNotifications;
        }
        void handleEventsForBackgroundURLSession(uikit::Application&, const std::string&,
                                                 std::function<void()> completion) override {
            session = std::move(completion);
        }
        void didReceiveRemoteNotification(uikit::Application&, const foundation::Dictionary&,
                                          std::function<void(uikit::BackgroundFetchResult)> completion) override {
            notification = std::move(completion);
        }
        std::function<void()> session;
        std::function<void(uikit::BackgroundFetchResult)> notification;
    };
    int sessionsDone = 0;
    std::vector<uikit::BackgroundFetchResult> results;
    // With no subscribers, the session completion runs at once, and the notification completes
    // with noData.
    registry.handleEventsForBackgroundURLSession(application, "s", [&] { ++sessionsDone; });
    registry.didReceiveRemoteNotification(application, {}, [&](auto r) { results.push_back(r); });
    EXPECT_EQ(sessionsDone, 1) << "nobody handles it: completed at once";

    auto first = std::make_shared<Later>(), second = std::make_shared<Later>();
    registry.add(first);
    registry.add(second);
    registry.handleEventsForBackgroundURLSession(application, "s", [&] { ++sessionsDone; });
    registry.didReceiveRemoteNotification(application, {}, [&](auto r) { results.push_back(r); });
    first->session();
    first->notification(uikit::BackgroundFetchResult::failed);
    // One subscriber's completion is not enough: the combined completion waits for the second.
    EXPECT_EQ(sessionsDone, 1);
    second->session();
    second->notification(uikit::BackgroundFetchResult::newData);
    EXPECT_EQ(sessionsDone, 2);
    // One failed and one newData give the caller a single newData.
    EXPECT_EQ(results, (std::vector{uikit::BackgroundFetchResult::noData, uikit::BackgroundFetchResult::newData}));
}

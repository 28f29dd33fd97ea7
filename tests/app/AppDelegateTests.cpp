/*
 * Tests drive the app delegate's launch, URL opening and activity continuation, checking which
 * parts are asked, in what order, and whose answer wins. The Shell fixture installs its own
 * SubscriberRegistry and RecordingRouter through Override members for the length of each test.
 * Both record into one shared `log`, so a test reads how subscriber and router calls interleave
 * from that single vector. The launch test also collects trace steps from a TraceTap and appends
 * the log after them to check the whole sequence. A TemporaryMainBundle decides whether a script
 * bundle is present.
 */
#include <gtest/gtest.h>

#include "../platform/scripthost/Recording.h"
#include "AppTestSupport.h"
#include "app/AppDelegate.h"
#include "app/ScriptBundleDelegate.h"
#include "foundation/Console.h"
#include "foundation/Trace.h"
#include "uikit/Screen.h"

using corvalo::AppDelegate;
using corvalo_test::RecordingRouter;
using corvalo_test::TemporaryMainBundle;
using scripthost::SubscriberEvent;
using scripthost_test::RecordingSubscriber;

namespace {

// Precondition: `text` must parse, since the optional result of URL::parse is dereferenced without
// a check.
foundation::URL url(const char* text) { return *foundation::URL::parse(text); }

// Records the setters of its fields into the trace, to see when launch sets them.
class TracedAppDelegate : public AppDelegate {
public:
    void setWindow(std::shared_ptr<uikit::Window> window) override {
        foundation::trace("app.setWindow");
        AppDelegate::setWindow(std::move(window));
    }
    void setScriptBundleDelegate(std::shared_ptr<scripthost::HostFactoryDelegate> delegate) override {
        // Records whether the delegate already has its dependency provider when the app receives
        // it; the expected "with provider" shows that launch attaches the provider before handing
        // the delegate over.
        foundation::trace(std::string("app.setScriptBundleDelegate") +
                          (delegate && delegate->dependencyProvider() ? " with provider" : " without provider"));
        AppDelegate::setScriptBundleDelegate(std::move(delegate));
    }
    void setScriptHostFactory(std::shared_ptr<scripthost::HostFactory> factory) override {
        foundation::trace("app.setScriptHostFactory");
        AppDelegate::setScriptHostFactory(std::move(factory));
    }
};

// Fields are built in declaration order, so `log` exists before the router and subscribers take a
// reference to it, and each registry or router exists before its Override installs it. Destruction
// runs in reverse, so the overrides are removed before what they point at goes away.
class Shell : public ::testing::Test {
protected:
    // The subscriber listens only for `events`, logs into the fixture's shared log, answers
    // `answer` whenever asked, and is added to this test's registry.
    std::shared_ptr<RecordingSubscriber> subscribe(std::string name, std::set<SubscriberEvent> events,
                                                   bool answer = false) {
        auto subscriber = std::make_shared<RecordingSubscriber>(std::move(name), std::move(events), log);
        subscriber->answer = answer;
        subscribers->add(subscriber);
        return subscriber;
    }

    // Collects what is written to the console so a test can read the error lines, as the
    // missing-bundle test does.
    foundation::ConsoleCapture console;
    std::vector<std::string> log;
    std::shared_ptr<scripthost::SubscriberRegistry> subscribers = std::make_shared<scripthost::SubscriberRegistry>();
    scripthost::SubscriberRegistry::Override useSubscribers{subscribers};
    std::shared_ptr<RecordingRouter> router = std::make_shared<RecordingRouter>(log);
    scripthost::DeepLinkRouter::Override useRouter{router};
    uikit::Application application;
};

}  // namespace

// Expected order: factory delegate and factory are created, the dependency provider is attached to
// the delegate before the app stores it, the factory is bound, the window is sized to the 320×568
// screen and stored, and only then is the script started and the launch subscriber told.
TEST_F(Shell, LaunchTakesItsStepsInOrder) {
    TemporaryMainBundle bundle(true);
    // The main screen is global state, so its size is set back to defaultSize once the block ends;
    // the window's frame {{0, 0}, {320, 568}} comes from this size.
    uikit::Screen::main().setSize({320, 568});
    subscribe("S", {SubscriberEvent::launch});
    std::vector<std::string> steps;
    {
        // The tap lives only inside the block, so it stops collecting before the final comparison;
        // the subscriber lines come from `log` and are appended after every trace step.
        foundation::TraceTap tap([&](std::string_view step) { steps.emplace_back(step); });
        TracedAppDelegate app;
        // Before launch all four getters give null.
        EXPECT_EQ(app.window(), nullptr);
        EXPECT_EQ(app.scriptBundleDelegate(), nullptr);
        EXPECT_EQ(app.scriptHostFactory(), nullptr);
        EXPECT_EQ(app.hostFactory(), nullptr);
        EXPECT_TRUE(app.didFinishLaunchingWithOptions(application, std::nullopt));
        steps.insert(steps.end(), log.begin(), log.end());

        // After launch hostFactory and scriptHostFactory are the same object, and that factory's
        // delegate is the bundle delegate the app stored.
        EXPECT_EQ(app.hostFactory(), app.scriptHostFactory());
        EXPECT_EQ(app.scriptHostFactory()->delegate(), app.scriptBundleDelegate());
        EXPECT_NE(dynamic_cast<corvalo::ScriptBundleDelegate*>(app.scriptBundleDelegate().get()), nullptr);
        ASSERT_NE(app.window(), nullptr);
        EXPECT_EQ(app.window()->frame(), uikit::Screen::main().bounds());
        // `started` holds what the factory was started with: module "main", the app's own window,
        // and no launch options, since none were given.
        const auto& started = app.scriptHostFactory()->started();
        ASSERT_TRUE(started);
        EXPECT_EQ(started->moduleName, "main");
        EXPECT_EQ(started->window, app.window());
        EXPECT_EQ(started->launchOptions, std::nullopt);
        EXPECT_NE(app.scriptHostFactory()->scriptSide(), nullptr) << "the bundle was loaded";
    }
    uikit::Screen::main().setSize(uikit::Screen::defaultSize);
    EXPECT_EQ(steps, (std::vector<std::string>{
                         "factoryDelegate.init",
                         "factory.init",
                         "dependencyProvider.init",
                         "factoryDelegate.setDependencyProvider",
                         "app.setScriptBundleDelegate with provider",
                         "app.setScriptHostFactory",
                         "base.bindHostFactory",
                         "window.init {{0, 0}, {320, 568}}",
                         "app.setWindow",
                         "factory.start main",
                         "S launch none",
                     }));
}

// The host receives the options with the same key names, while subscribers get them as passed; an
// empty dictionary stays present, so it is logged as "{}" rather than "none".
TEST_F(Shell, LaunchOptionsReachTheHostKeyedForItAndTheSubscribersAsReceived) {
    TemporaryMainBundle bundle(true);
    subscribe("S", {SubscriberEvent::launch});
    const uikit::LaunchOptions options{{"UIApplicationLaunchOptionsURLKey", url("corvalo://home")},
                                       {"UIApplicationLaunchOptionsSourceApplicationKey", std::string("widget")}};
    AppDelegate app;
    EXPECT_TRUE(app.didFinishLaunchingWithOptions(application, options));
    // Each string key becomes a HostLaunchOptions key and each value is kept as given.
    EXPECT_EQ(app.scriptHostFactory()->started()->launchOptions,
              (scripthost::HostLaunchOptions{
                  {{"UIApplicationLaunchOptionsURLKey"}, url("corvalo://home")},
                  {{"UIApplicationLaunchOptionsSourceApplicationKey"}, std::string("widget")}}));
    EXPECT_EQ(log, (std::vector<std::string>{"S launch " + foundation::describe(options)}));

    // A second app, launched with an empty dictionary rather than nullopt.
    AppDelegate empty;
    log.clear();
    EXPECT_TRUE(empty.didFinishLaunchingWithOptions(application, uikit::LaunchOptions{}));
    EXPECT_EQ(empty.scriptHostFactory()->started()->launchOptions, scripthost::HostLaunchOptions{})
        << "an empty dictionary stays a dictionary";
    EXPECT_EQ(log, (std::vector<std::string>{"S launch {}"}));
}

// Without main.jsbundle, launch still returns true and starts the factory with the window, but no
// script side is loaded and exactly one console error mentions the missing bundle URL.
TEST_F(Shell, LaunchWithoutTheBundleStillSaysYes) {
    TemporaryMainBundle bundle(false);
    AppDelegate app;
    EXPECT_TRUE(app.didFinishLaunchingWithOptions(application, std::nullopt));
    EXPECT_EQ(app.scriptHostFactory()->scriptSide(), nullptr);
    ASSERT_NE(app.window(), nullptr);
    EXPECT_EQ(app.scriptHostFactory()->started()->window, app.window());
    ASSERT_EQ(console.errors().size(), 1u);
    EXPECT_NE(console.errors()[0].find("No bundle URL present"), std::string::npos);
}

// Every subscriber listening for openURL is asked in registration order even after one says yes;
// the router is asked only when none said yes, and its answer is then the result. For example, in
// the first case 0 says no, 1 yes and 2 no, so all three are logged, the router is skipped and the
// result is true.
TEST_F(Shell, OpenedURLsGoToTheSubscribersAndOnlyThenToTheRouter) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::set<SubscriberEvent>, bool>> subscribers;
        bool routerAnswer;
        std::vector<std::string> calls;
        bool answer;
    };
    using E = SubscriberEvent;
    const Case cases[] = {
        {"a subscriber takes it", {{{E::openURL}, false}, {{E::openURL}, true}, {{E::openURL}, false}}, true,
         {"0 url", "1 url", "2 url"}, true},
        {"nobody takes it, the router does", {{{E::openURL}, false}, {{E::openURL}, false}}, true,
         {"0 url", "1 url", "router url"}, true},
        {"nobody takes it, nor the router", {{{E::openURL}, false}}, false, {"0 url", "router url"}, false},
        {"no subscriber handles URLs", {{{E::launch}, true}, {{E::continueUserActivity}, true}}, true,
         {"router url"}, true},
        {"no subscribers", {}, false, {"router url"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto registry = std::make_shared<scripthost::SubscriberRegistry>();
        // Each case puts a fresh registry over the fixture's one for this iteration only; the
        // router is shared, so its answer is set anew for each case.
        scripthost::SubscriberRegistry::Override use(registry);
        for (std::size_t i = 0; i < c.subscribers.size(); ++i) {
            auto s = std::make_shared<RecordingSubscriber>(std::to_string(i), c.subscribers[i].first, log);
            s->answer = c.subscribers[i].second;
            registry->add(s);
        }
        router->answer = c.routerAnswer;
        AppDelegate app;
        // The widget's deep link takes exactly the path of any other URL.
        for (const char* text : {"corvalo://home", "https://corvalo.app/pets/1", "x-other:thing"}) {
            // Cleared for each URL, so the log holds only the calls for this URL.
            log.clear();
            EXPECT_EQ(app.openURL(application, url(text), {{"UIApplicationOpenURLOptionsSourceApplicationKey",
                                                            std::string("com.corvalo.widget")}}),
                      c.answer);
            std::vector<std::string> expected;
            for (const auto& call : c.calls) expected.push_back(call + " " + text);
            EXPECT_EQ(log, expected) << text;
        }
    }
}

// Here the order is reversed: the router is always asked first, then each subscriber listening for
// continueUserActivity, and the result is the OR of all answers; for example, router false and
// subscriber true gives true.
TEST_F(Shell, ActivitiesGoToTheRouterFirstThenTheSubscribersAndEitherYesIsYes) {
    for (bool routerSays : {false, true}) {
        for (bool subscriberSays : {false, true}) {
            SCOPED_TRACE(::testing::Message() << "router " << routerSays << ", subscriber " << subscriberSays);
            auto registry = std::make_shared<scripthost::SubscriberRegistry>();
            scripthost::SubscriberRegistry::Override use(registry);
            auto s = std::make_shared<RecordingSubscriber>("S", std::set{SubscriberEvent::continueUserActivity}, log);
            s->answer = subscriberSays;
            registry->add(s);
            router->answer = routerSays;
            log.clear();
            AppDelegate app;
            EXPECT_EQ(app.continueUserActivity(application, uikit::UserActivity("handoff"), [](auto) {}),
                      routerSays || subscriberSays);
            // Both are logged in each of the four combinations, so the subscriber is asked even
            // when the router has already said yes.
            EXPECT_EQ(log, (std::vector<std::string>{"router activity handoff", "S activity handoff"}));
        }
    }
    // No subscriber at all: the router is still asked, and its answer stands.
    log.clear();
    router->answer = true;
    AppDelegate app;
    EXPECT_TRUE(app.continueUserActivity(application, uikit::UserActivity("handoff"), [](auto) {}));
    EXPECT_EQ(log, (std::vector<std::string>{"router activity handoff"}));
}

// The handler given to continueUserActivity must receive each router call unchanged and in order,
// including an empty list and nullopt, followed by a single call from the subscriber fan-out.
TEST_F(Shell, TheRestorationWrapperPassesListsAndNothingThroughForEveryCall) {
    struct Restorer : uikit::UserActivityRestoring {
        void restoreUserActivityState(const uikit::UserActivity&) override {}
    };
    auto first = std::make_shared<Restorer>(), second = std::make_shared<Restorer>();
    // The router calls the handler three times, synchronously, with these values.
    router->handlerCalls = {uikit::RestoringObjects{first, second}, uikit::RestoringObjects{}, std::nullopt};
    auto s = subscribe("S", {SubscriberEvent::continueUserActivity});
    // The subscriber completes with only `second`.
    s->complete = [&](uikit::RestorationHandler done) { done(uikit::RestoringObjects{second}); };

    // Guards `received`, because the fan-out's call arrives through the completion queue that the
    // test waits on below.
    std::mutex mutex;
    std::vector<std::optional<uikit::RestoringObjects>> received;
    AppDelegate app;
    app.continueUserActivity(application, uikit::UserActivity("handoff"), [&](std::optional<uikit::RestoringObjects> o) {
        std::lock_guard lock(mutex);
        received.push_back(std::move(o));
    });
    // Waits until the completion queue has drained, so the fan-out's call is already in `received`
    // before the comparison.
    scripthost::SubscriberRegistry::completionQueue().waitUntilIdle();
    std::lock_guard lock(mutex);
    // Three calls from the router, as made, then the fan-out's one with the subscriber's object.
    EXPECT_EQ(received, (std::vector<std::optional<uikit::RestoringObjects>>{
                            uikit::RestoringObjects{first, second},
                            uikit::RestoringObjects{},
                            std::nullopt,
                            uikit::RestoringObjects{second},
                        }));
}

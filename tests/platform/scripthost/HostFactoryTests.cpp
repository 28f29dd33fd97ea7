/*
 * Runs HostFactory::start end to end against a real bundle file in a new temporary folder, then
 * checks what start leaves behind: the script side, the bridge's URL, the window's root view and
 * the console. FixedDelegate answers bundleURL() with a fixed value, so each test picks the URL
 * that start reads. After start, the process-wide ScriptSide::running() slot and the shared
 * DeepLinkRouter decide whether links reach a script side, so the tests check both. A failed load
 * is expected to log exactly one console error while start still sets up the root view.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Recording.h"
#include "foundation/Console.h"
#include "scripthost/DeepLinkRouter.h"
#include "scripthost/HostFactory.h"

using namespace scripthost;
using scripthost_test::ScriptRecorder;

namespace {

// Returns the URL it was built with from bundleURL(), nullopt included; sourceURL is inherited,
// and the delegate-base test shows it follows bundleURL().
class FixedDelegate : public HostFactoryDelegate {
public:
    explicit FixedDelegate(std::optional<foundation::URL> url) : url_(std::move(url)) {}
    std::optional<foundation::URL> bundleURL() override { return url_; }

private:
    std::optional<foundation::URL> url_;
};

class HostStart : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the trailing XXXXXX of the buffer in place, so pattern holds the
        // created folder's real name only after the call succeeds; a failed ASSERT ends SetUp
        // before dir is set.
        std::string pattern = (std::filesystem::temp_directory_path() / "host-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        std::ofstream(dir / "main.jsbundle") << "registerComponent('main');\n";  // 27 bytes
    }
    // Removes the folder together with the bundle in it, so each test starts from a new folder.
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::shared_ptr<uikit::Window> window = std::make_shared<uikit::Window>(uikit::Rect{{0, 0}, {390, 844}});
    std::filesystem::path dir;
    // Captures console output for the whole test, so start's log lines and errors can be read
    // back.
    foundation::ConsoleCapture console;
};

}  // namespace

TEST_F(HostStart, LoadsTheBundleFromTheDelegatesURLAndShowsTheRootComponent) {
    auto delegate = std::make_shared<FixedDelegate>(foundation::URL::fileURL((dir / "main.jsbundle").string()));
    HostFactory factory(delegate);
    // The launch options go through unchanged; started() later reports them together with the
    // window.
    factory.start("main", window, HostLaunchOptions{{AnyHashable{"key"}, true}});

    ASSERT_NE(factory.scriptSide(), nullptr);
    // start also publishes the new script side as the process-wide running one, which the
    // deep-link router consults.
    EXPECT_EQ(ScriptSide::running(), factory.scriptSide());
    EXPECT_EQ(factory.scriptSide()->moduleName(), "main");
    EXPECT_EQ(factory.scriptSide()->bundleSize(), 27u);
    EXPECT_EQ(factory.bridge().bundleURL(), delegate->bundleURL()) << "the bridge holds the loaded URL";
    ASSERT_TRUE(factory.started());
    EXPECT_EQ(factory.started()->window, window);
    EXPECT_EQ(factory.started()->launchOptions, (HostLaunchOptions{{AnyHashable{"key"}, true}}));
    auto root = std::dynamic_pointer_cast<RootViewController>(window->rootViewController());
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->moduleName(), "main");
    EXPECT_FALSE(window->isHidden());
    EXPECT_TRUE(console.errors().empty());
    const auto lines = console.lines();
    // start logs the module name, the bundle's file path and its size; find searches every line
    // because other log lines come before this one.
    const std::string running = "host: running \"main\" from " + (dir / "main.jsbundle").string() + " (27 bytes)";
    EXPECT_NE(std::find(lines.begin(), lines.end(), running), lines.end());

    // A script side runs: the router hands it the URL and says yes.
    uikit::Application application;
    ScriptRecorder recorder(factory.scriptSide());
    // The URL goes through the shared router, not the factory, so it reaches the script only
    // because start made it the running one; the recorder tags it with that source.
    EXPECT_TRUE(DeepLinkRouter::shared().openURL(application, *foundation::URL::parse("corvalo://home"), {}));
    EXPECT_EQ(recorder.events(), (std::vector<std::string>{"url corvalo://home (deep-link router)"}));
}

TEST_F(HostStart, WithoutABundleItReportsAndGoesOn) {
    struct Case {
        const char* name;
        std::optional<foundation::URL> url;
        const char* error;
    };
    // Each case makes start fail at a different step: no URL from the delegate, a path with no
    // file, a folder instead of a file, and a scheme other than file.
    const Case cases[] = {
        {"no URL", std::nullopt, "host: No bundle URL present."},
        {"missing file", foundation::URL::fileURL((dir / "gone.jsbundle").string()), "host: cannot read the bundle"},
        {"a folder", foundation::URL::fileURL(dir.string()), "host: cannot read the bundle"},
        {"not a file URL", foundation::URL::parse("http://localhost:8081/index.bundle"), "only file URLs are loaded"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A capture per case, so errors from earlier cases do not add to the expected count of
        // one.
        foundation::ConsoleCapture capture;
        auto delegate = std::make_shared<FixedDelegate>(c.url);
        HostFactory factory(delegate);
        factory.start("main", window, std::nullopt);
        EXPECT_EQ(factory.scriptSide(), nullptr);
        EXPECT_EQ(ScriptSide::running(), nullptr);
        ASSERT_EQ(capture.errors().size(), 1u);
        EXPECT_NE(capture.errors()[0].find(c.error), std::string::npos) << capture.errors()[0];
        // The root view is set up even though no bundle loads.
        EXPECT_NE(window->rootViewController(), nullptr) << "the root view is still set up";

        uikit::Application application;
        // With no running script side the router answers false.
        EXPECT_FALSE(DeepLinkRouter::shared().openURL(application, *foundation::URL::parse("corvalo://home"), {}));
    }
}

TEST_F(HostStart, TheFactoryDoesNotKeepItsDelegateAlive) {
    auto delegate = std::make_shared<FixedDelegate>(foundation::URL::fileURL((dir / "main.jsbundle").string()));
    HostFactory factory(delegate);
    EXPECT_EQ(factory.delegate(), delegate);
    // Dropping the only shared_ptr empties factory.delegate(), so the factory holds its delegate
    // without owning it; start then finds no URL and reports it as missing.
    delegate.reset();
    EXPECT_EQ(factory.delegate(), nullptr);
    factory.start("main", window, std::nullopt);
    EXPECT_EQ(factory.scriptSide(), nullptr);
    ASSERT_EQ(console.errors().size(), 1u);
    EXPECT_NE(console.errors()[0].find("No bundle URL present"), std::string::npos);
}

// The base delegate has no bundle URL, and sourceURL returns whatever bundleURL returns, so
// overriding bundleURL alone changes both.
TEST(HostFactoryDelegateBase, SourceURLIsTheBundleURLWhichIsNoneByDefault) {
    HostFactoryDelegate base;
    EXPECT_EQ(base.bundleURL(), std::nullopt);
    EXPECT_EQ(base.sourceURL(Bridge()), std::nullopt);
    FixedDelegate fixed(foundation::URL::parse("file:///b/main.jsbundle"));
    EXPECT_EQ(fixed.sourceURL(Bridge()), foundation::URL::parse("file:///b/main.jsbundle"));
}

// The router passes an activity to the running script side only when its type is web browsing and
// it carries a page; it answers false before setRunning, for a browsing activity without a URL,
// and for any other type.
TEST(DeepLinkRouterActivities, OnlyWebBrowsingWithAPageGoesToARunningScriptSide) {
    foundation::ConsoleCapture console;
    uikit::Application application;
    auto script = std::make_shared<ScriptSide>("main", *foundation::URL::parse("file:///b/main.jsbundle"), 1);
    ScriptRecorder recorder(script);
    const auto page = foundation::URL::parse("https://corvalo.app/pets/1");
    int handlerCalls = 0;
    uikit::RestorationHandler handler = [&](auto) { ++handlerCalls; };

    EXPECT_FALSE(DeepLinkRouter::shared().continueUserActivity(
        application, uikit::UserActivity(std::string(uikit::UserActivityTypeBrowsingWeb), page), handler))
        << "no script side runs";
    ScriptSide::setRunning(script);
    EXPECT_TRUE(DeepLinkRouter::shared().continueUserActivity(
        application, uikit::UserActivity(std::string(uikit::UserActivityTypeBrowsingWeb), page), handler));
    EXPECT_FALSE(DeepLinkRouter::shared().continueUserActivity(
        application, uikit::UserActivity(std::string(uikit::UserActivityTypeBrowsingWeb)), handler));
    EXPECT_FALSE(DeepLinkRouter::shared().continueUserActivity(application, uikit::UserActivity("handoff", page), handler));
    EXPECT_EQ(recorder.events(), (std::vector<std::string>{"url https://corvalo.app/pets/1 (deep-link router)"}));
    EXPECT_EQ(handlerCalls, 0) << "the router never calls the restoration handler";
}

// runLoadHooks fills the shared SubscriberRegistry; with no provider class found, the host's own
// subscriber is the only one.
TEST_F(HostStart, WithoutAProviderClassTheHostRunsWithItsOwnSubscriberOnly) {
    // This program registers no provider class: the load registers the host's own subscriber only.
    foundation::runLoadHooks();
    const auto subscribers = SubscriberRegistry::shared()->subscribers();
    ASSERT_EQ(subscribers.size(), 1u);
    EXPECT_EQ(subscribers[0]->name(), "HostInternalSubscriber");

    // The delegate has no URL, yet start still builds the module registry before the bundle fails
    // to load.
    HostFactory factory(std::make_shared<FixedDelegate>(std::nullopt));
    factory.start("main", window, std::nullopt);
    ASSERT_NE(factory.moduleRegistry(), nullptr);
    EXPECT_TRUE(factory.moduleRegistry()->modules().empty());
    EXPECT_TRUE(factory.moduleRegistry()->context().appGroups().empty());
    ASSERT_FALSE(console.lines().empty());
    // The summary is the first line start writes: the counts of modules and subscribers, then the
    // app groups, shown as none when there are none.
    EXPECT_EQ(console.lines()[0], "host: 0 modules, 1 app-delegate subscribers, app groups: none");
}

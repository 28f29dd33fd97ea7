/*
 * Tests launch-argument parsing, single event-line parsing, the main loop that feeds command-line
 * events and then input lines to a delegate, the exit paths of UIApplicationMain, and a window's
 * first visibility. RecordingDelegate logs each delegate call as a string, so every test compares
 * one vector against the expected order. Parsers report failure through an error out-parameter,
 * and the tests rely on an empty error meaning a line was skipped rather than refused. Console
 * output is captured while the loop runs so its lines can be checked by index.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "foundation/Console.h"
#include "uikit/Application.h"
#include "uikit/MainLoop.h"
#include "uikit/Screen.h"

using namespace uikit;

namespace {

// Dereferences the parse result directly, so it is only given valid URL text.
foundation::URL url(const char* text) { return *foundation::URL::parse(text); }

// openURL answers false and continueUserActivity answers true, which the main loop logs as "-> no"
// and "-> yes".
class RecordingDelegate : public ApplicationDelegate {
public:
    bool continueUserActivity(Application&, const UserActivity& activity, RestorationHandler handler) override {
        calls.push_back("activity " + activity.describe());
        // The handler is called twice, once with the restorer and once with nothing. The main-loop
        // test expects only one restored state.
        handler(RestoringObjects{restorer});
        handler(std::nullopt);
        return true;
    }
    bool openURL(Application&, const foundation::URL& url, const OpenURLOptions& options) override {
        calls.push_back("url " + url.absoluteString() + (options.empty() ? "" : " with options"));
        return false;
    }
    struct Restorer : UserActivityRestoring {
        void restoreUserActivityState(const UserActivity& activity) override { restored.push_back(activity.describe()); }
        std::vector<std::string> restored;
    };
    std::shared_ptr<Restorer> restorer = std::make_shared<Restorer>();
    std::vector<std::string> calls;
};

}  // namespace

TEST(LaunchArguments, CommandLineEventsKeepTheirOrder) {
    std::string error;
    // Events keep command-line order even with --screen and --containers between them. An activity
    // type followed directly by another option gets no page URL.
    auto launch = parseLaunchArguments({"--open-url", "corvalo://home", "--continue-activity", "NSUserActivityTypeBrowsingWeb",
                                        "https://corvalo.app/pets/1", "--continue-activity", "com.example.handoff",
                                        "--screen", "320x568", "--containers", "/srv/groups", "--open-url",
                                        "corvalo://pets"},
                                       error);
    ASSERT_TRUE(launch) << error;
    EXPECT_EQ(launch->screen, (Size{320, 568}));
    EXPECT_EQ(launch->containers, "/srv/groups");
    const std::vector<Event> expected = {
        OpenURLEvent{url("corvalo://home")},
        ContinueActivityEvent{"NSUserActivityTypeBrowsingWeb", url("https://corvalo.app/pets/1")},
        ContinueActivityEvent{"com.example.handoff", std::nullopt},
        OpenURLEvent{url("corvalo://pets")},
    };
    EXPECT_EQ(launch->events, expected);

    // No arguments give the default screen size and no events.
    auto plain = parseLaunchArguments({}, error);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->screen, Screen::defaultSize);
    EXPECT_TRUE(plain->events.empty());
}

TEST(LaunchArguments, BadUsageIsRefusedWithAReason) {
    // Each case must fail with a non-empty reason: missing values, URLs without a scheme or with a
    // blank, an option where an activity type belongs, and screen sizes that are zero, negative or
    // not two numbers. Unknown options, a bare URL and a second --launch-url fail the same way.
    const std::vector<std::vector<std::string>> cases = {
        {"--open-url"},
        {"--open-url", "home"},
        {"--open-url", "corvalo://ho me"},
        {"--continue-activity"},
        {"--continue-activity", "--open-url", "corvalo://home"},
        {"--continue-activity", "NSUserActivityTypeBrowsingWeb", "not a url"},
        {"--screen", "0x844"},
        {"--screen", "390"},
        {"--screen", "390x844x2"},
        {"--screen", "-390x844"},
        {"--containers"},
        {"--verbose"},
        {"corvalo://home"},
        {"--launch-url"},
        {"--launch-url", "home"},
        {"--launch-url", "corvalo://home", "--launch-url", "corvalo://pets"},
    };
    for (const auto& arguments : cases) {
        std::string error;
        EXPECT_FALSE(parseLaunchArguments(arguments, error)) << arguments[0];
        EXPECT_FALSE(error.empty()) << arguments[0];
    }
}

TEST(LaunchArguments, ALaunchURLIsKeptApartFromTheEvents) {
    std::string error;
    // --launch-url only sets launchURL and adds no event, while --open-url still becomes an event.
    auto launch = parseLaunchArguments({"--open-url", "corvalo://pets", "--launch-url", "corvalo://home"}, error);
    ASSERT_TRUE(launch) << error;
    EXPECT_EQ(launch->launchURL, url("corvalo://home"));
    EXPECT_EQ(launch->events, std::vector<Event>{OpenURLEvent{url("corvalo://pets")}});
    EXPECT_EQ(parseLaunchArguments({}, error)->launchURL, std::nullopt);
}

// Every message quotes its input escaped, and a URL's refusal names its fault.
TEST(EventLines, RefusalsQuoteTheirInputEscaped) {
    struct Case {
        std::string line;
        const char* error;
    };
    const Case cases[] = {
        {"fly\x1b]0;owned\x07", "unknown event: fly\\x1b]0;owned\\x07 (open-url URL | continue-activity TYPE [URL])"},
        {"open-url corvalo://home%zz",
         "not a URL (a broken %-escape \"%zz\" at position 15 (a % starts two hexadecimal digits; write % itself as "
         "%25)): corvalo://home%zz"},
        {"open-url corvalo://\xff\xfe", "not a URL (a character that is not ASCII at position 11 (percent-encode its "
                                        "UTF-8 bytes)): corvalo://\\xff\\xfe"},
        {"open-url \x1b[2J", "not a URL (a control character, \\x1b, at position 1): \\x1b[2J"},
        {"open-url https://a.app/#a#b",
         "not a URL (a second \"#\" at position 17 (a URL has one fragment; write # in it as %23)): "
         "https://a.app/#a#b"},
        {"continue-activity a\xC2\x9B" "b", "an activity type is UTF-8 text without control characters: a\\u009bb"},
        {"continue-activity a\xFF", "an activity type is UTF-8 text without control characters: a\\xff"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(parseEventLine(c.line, error));
        EXPECT_EQ(error, c.error);
    }
    std::string error;
    // The argument parser escapes an unknown option the same way.
    EXPECT_FALSE(parseLaunchArguments({"--fly\x1b[31m"}, error));
    EXPECT_EQ(error, "unknown argument: --fly\\x1b[31m");
    EXPECT_FALSE(parseLaunchArguments({"--open-url", "corvalo://ho me"}, error));
    EXPECT_EQ(error, "not a URL (a blank at position 13 (write it as %20)): corvalo://ho me");
}

TEST(EventLines, AnActivitysPageIsAnHttpOrHttpsURL) {
    const std::string browsing = "continue-activity NSUserActivityTypeBrowsingWeb ";
    // Only http and https page addresses pass, with the scheme matched regardless of case, as
    // HTTPS shows. Both parsers give the same message.
    for (const char* page : {"file:///etc/passwd", "corvalo://home", "javascript:alert(1)", "ftp://a.app/x"}) {
        std::string error;
        EXPECT_FALSE(parseEventLine(browsing + page, error)) << page;
        EXPECT_EQ(error, "the page address of an activity must be an http or https URL: " + std::string(page));
        EXPECT_FALSE(parseLaunchArguments({"--continue-activity", "com.example.handoff", page}, error)) << page;
        EXPECT_EQ(error, "the page address of an activity must be an http or https URL: " + std::string(page));
    }
    std::string error;
    for (const char* page : {"http://corvalo.app/pets/1", "HTTPS://corvalo.app/"})
        EXPECT_EQ(parseEventLine(browsing + page, error),
                  Event(ContinueActivityEvent{"NSUserActivityTypeBrowsingWeb", url(page)}))
            << error;
}

TEST(EventLines, ParseSkipOrRefuse) {
    std::string error;
    EXPECT_EQ(parseEventLine("open-url corvalo://home", error), Event(OpenURLEvent{url("corvalo://home")}));
    // Leading, trailing and repeated blanks, tabs and a trailing carriage return are tolerated
    // around words.
    EXPECT_EQ(parseEventLine("  continue-activity\tNSUserActivityTypeBrowsingWeb  https://corvalo.app/x \r", error),
              Event(ContinueActivityEvent{"NSUserActivityTypeBrowsingWeb", url("https://corvalo.app/x")}));
    EXPECT_EQ(parseEventLine("continue-activity com.example.handoff", error),
              Event(ContinueActivityEvent{"com.example.handoff", std::nullopt}));
    // Blank lines and lines starting with # give no event and leave the error empty, which is how
    // a skip differs from a refusal.
    for (const char* skipped : {"", "   ", "# a comment", "#open-url corvalo://home"}) {
        EXPECT_FALSE(parseEventLine(skipped, error));
        EXPECT_EQ(error, "") << skipped;
    }
    // Missing or extra words, a URL without a scheme, an unknown word and a page that is not a URL
    // are all refused with a reason.
    for (const char* bad : {"open-url", "open-url corvalo://home extra", "open-url home", "launch",
                            "continue-activity", "continue-activity T https://a.app extra", "continue-activity T bad"}) {
        EXPECT_FALSE(parseEventLine(bad, error));
        EXPECT_NE(error, "") << bad;
    }
}

TEST(MainLoop, DeliversCommandLineThenInputEventsAndGoesOnAfterBadLines) {
    Application application;
    RecordingDelegate delegate;
    std::istringstream input(
        "open-url corvalo://home\n"
        "open-url not-a-url\n"
        "\n"
        "fly-away\n"
        "continue-activity NSUserActivityTypeBrowsingWeb https://corvalo.app/pets/1\n"
        "open-url corvalo://last");  // no final newline
    foundation::ConsoleCapture console;
    // Command-line events come first, then input lines. Bad lines are reported with their 1-based
    // number, where the blank third line still counts, and the loop carries on. The last line is
    // read even without a newline.
    runMainLoop(application, delegate, {OpenURLEvent{url("corvalo://first")}}, &input);

    EXPECT_EQ(delegate.calls, (std::vector<std::string>{
                                  "url corvalo://first",
                                  "url corvalo://home",
                                  "activity NSUserActivityTypeBrowsingWeb https://corvalo.app/pets/1",
                                  "url corvalo://last",
                              }));
    EXPECT_EQ(console.errors(), (std::vector<std::string>{
                                    "input line 2: not a URL (a scheme is required): not-a-url",
                                    "input line 4: unknown event: fly-away (open-url URL | continue-activity TYPE [URL])",
                                }));
    // Each delivered event writes two lines, the request and then its answer, so four events make
    // eight and the activity's answer sits at index 5.
    const auto lines = console.lines();
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[0], "app: open-url corvalo://first");
    EXPECT_EQ(lines[1], "app: open-url corvalo://first -> no");
    EXPECT_EQ(lines[5], "app: continue-activity NSUserActivityTypeBrowsingWeb https://corvalo.app/pets/1 -> yes");
    // The system's restoration handler hands the activity to each restoring object.
    EXPECT_EQ(delegate.restorer->restored,
              (std::vector<std::string>{"NSUserActivityTypeBrowsingWeb https://corvalo.app/pets/1"}));
}

TEST(MainLoop, OverlongInputLinesAreRefusedWithoutEndingTheLoop) {
    Application application;
    RecordingDelegate delegate;
    // A line as long as a line may be comes whole; one byte more is refused.
    const std::string longest = "corvalo://" + std::string(64 * 1024 - 19, 'a');
    // The limit is 64 KiB: "open-url " is 9 bytes and longest is 10 + 65517, so the third line is
    // exactly 65536 bytes and is delivered, while the fourth has one byte more.
    std::istringstream input("open-url corvalo://" + std::string(100000, 'a') + "\nopen-url corvalo://home\n" +
                             "open-url " + longest + "\nopen-url " + longest + "a\nopen-url corvalo://last");
    foundation::ConsoleCapture console;
    runMainLoop(application, delegate, {}, &input);
    EXPECT_EQ(delegate.calls,
              (std::vector<std::string>{"url corvalo://home", "url " + longest, "url corvalo://last"}));
    ASSERT_EQ(console.errors().size(), 2u);
    // Error numbering by input line shows that the reader resumes at the next line after an
    // overlong one instead of reading its tail as a new line.
    EXPECT_EQ(console.errors()[0].rfind("input line 1: line longer than", 0), 0u);
    EXPECT_EQ(console.errors()[1].rfind("input line 4: line longer than", 0), 0u);
}

TEST(ApplicationMain, BadUsageAndUnknownClassesEndTheProgram) {
    // The threadsafe style runs each death statement in a freshly started copy of the test binary.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // argv entries are char*, so the strings live in writable arrays. Each argv ends with a null
    // pointer, which argc leaves out.
    char program[] = "Corvalo", option[] = "--fly", url[] = "--open-url", bad[] = "home";
    char* unknown[] = {program, option, nullptr};
    // Usage errors exit with code 2 and unknown classes with code 1. The message pattern is
    // matched against the child's stderr.
    EXPECT_EXIT(UIApplicationMain(2, unknown, std::nullopt, std::nullopt), ::testing::ExitedWithCode(2),
                "unknown argument: --fly");
    char* badURL[] = {program, url, bad, nullptr};
    EXPECT_EXIT(UIApplicationMain(3, badURL, std::nullopt, std::nullopt), ::testing::ExitedWithCode(2), "not a URL");
    char* plain[] = {program, nullptr};
    EXPECT_EXIT(UIApplicationMain(1, plain, std::nullopt, "NoSuchDelegate"), ::testing::ExitedWithCode(1),
                "no application delegate class named NoSuchDelegate");
    EXPECT_EXIT(UIApplicationMain(1, plain, "NoSuchApplication", std::nullopt), ::testing::ExitedWithCode(1),
                "no application class named NoSuchApplication");
}

TEST(Window, CoversTheFrameItIsMadeWithAndShowsOnlyWhenMadeVisible) {
    // The main screen is shared state, so the test sets its size first and restores the default at
    // the end. EXPECT rather than ASSERT keeps the restore running after a failure.
    Screen::main().setSize({320, 568});
    Window window(Screen::main().bounds());
    EXPECT_EQ(window.frame(), (Rect{{0, 0}, {320, 568}}));
    EXPECT_TRUE(window.isHidden());
    window.makeKeyAndVisible();
    EXPECT_FALSE(window.isHidden());
    EXPECT_TRUE(window.isKeyWindow());
    Screen::main().setSize(Screen::defaultSize);
}
